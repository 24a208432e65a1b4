// Splitting CSV text into records: quotes, line ends, record numbers and the parser's limits.
#include "data/TableReader.h"

#include "core/budgets/OperationAccounting.h"
#include "core/services/TamselError.h"
#include "core/text/Utf16.h"
#include "support/Failures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Tamsel::InvalidDataError;
using Tamsel::TableReader;
using TestSupport::MessageOf;

namespace {

using Records = std::vector<TableReader::Record>;

// The cell bound is 1,000,000 data cells plus one header of the widest kind: 1,000,000 + 16,384 =
// 1,016,384. The same text serves both bounds it names.
const std::string TooManyFields = "Слишком большая таблица CSV. При чтении допускается до 1 016 384 ячеек вместе с "
                                  "заголовком и до 16 384 столбцов. Разделите файл на части.";
const std::string TooManyRecords = "В таблице больше 100 000 строк данных. Разделите её на несколько файлов.";

// Each call gets a fresh accounting, so what one parse charges cannot push another over the
// budget. Without a cap the whole text is read.
Records Parse(const std::u16string& text, char16_t delimiter = u',', std::optional<std::size_t> cap = std::nullopt)
{
    Orvane::Core::OperationAccounting accounting;
    return TableReader::CSVRows(text, delimiter, {}, accounting, cap);
}

// For texts written as UTF-8 literals; it uses the comma and no cap, so cases with another
// delimiter call the overload above.
Records Parse(const std::string& utf8) { return Parse(Orvane::Core::Utf16::ToUtf16(utf8)); }

std::string ParseFailure(const std::u16string& text)
{
    return MessageOf<InvalidDataError>([&] { Parse(text); });
}

std::u16string Repeated(std::u16string_view piece, std::size_t times)
{
    std::u16string text;
    // Reserves the final size once, since some tests build texts of about a million units.
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

}

TEST(CsvRecords, QuotesAndLineEnds)
{
    struct Row {
        const char* name;
        std::string text;
        Records records;
    };
    // A quote opens a quoted field only as its first character, so after a space it is plain text
    // and the comma behind it splits. Text after a closing quote brings that quote back: "b"c
    // reads as b"c, and from there a doubled quote shrinks to one while a lone one stays. CR
    // followed by LF is one line end, but LF followed by CR is two, with a blank record between. A
    // line end closes a record and does not open the next, so a final one adds nothing.
    const Row rows[] = {
        {"plain", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"trailing line end adds no record", "a,b\n", {{"a", "b"}}},
        {"blank line is one empty field", "a\n\nb", {{"a"}, {""}, {"b"}}},
        {"CRLF, CR and LF each end a record", "a\r\nb\rc\nd", {{"a"}, {"b"}, {"c"}, {"d"}}},
        {"LF then CR ends two records", "a\n\rb", {{"a"}, {""}, {"b"}}},
        {"trailing delimiter gives an empty field", "a,\n", {{"a", ""}}},
        {"a lone delimiter", ",", {{"", ""}}},
        {"quoted delimiter and line break", "\"a,b\r\nc\",d", {{"a,b\r\nc", "d"}}},
        {"doubled quote inside quotes", "\"say \"\"hi\"\"\"", {{"say \"hi\""}}},
        {"empty quoted field", "\"\",x", {{"", "x"}}},
        {"text after the closing quote keeps it", "\"b\"c", {{"b\"c"}}},
        {"after a closing quote a doubled quote is one", "\"b\"c\"\"d", {{"b\"c\"d"}}},
        {"after a closing quote a lone quote stays", "\"b\"c\"d", {{"b\"c\"d"}}},
        {"quote inside an unquoted field", "a\"b\"\"c", {{"a\"b\"\"c"}}},
        {"spaces before a quote make it unquoted", " \"a,b\"", {{" \"a", "b\""}}},
        {"a record ending in the quote-seen state", "x,\"y\"", {{"x", "y"}}},
        {"a quoted empty last field", "x,\"\"", {{"x", ""}}},
        {"Cyrillic text", "Имя,Цена\nЧай,\"1,5\"", {{"Имя", "Цена"}, {"Чай", "1,5"}}},
        {"empty text", "", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Parse(row.text), row.records);
    }
}

TEST(CsvRecords, TheDelimiterIsTheOneGiven)
{
    // The same text is read twice; the characters that are not the given delimiter, comma
    // included, remain ordinary text.
    EXPECT_EQ(Parse(u"a;b,c\td", u';'), (Records {{"a", "b,c\td"}}));
    EXPECT_EQ(Parse(u"a;b,c\td", u'\t'), (Records {{"a;b,c", "d"}}));
}

// The number in the message counts records from 1 and belongs to the record in which the quote was
// opened, not to the end of the text where the missing quote is noticed.
TEST(CsvRecords, AnUnclosedQuoteNamesTheRecordWhereItOpened)
{
    const auto message = [](int record) {
        return "В строке " + std::to_string(record) + " файла CSV не закрыты кавычки. Исправьте строку и повторите импорт.";
    };
    EXPECT_EQ(ParseFailure(u"a\nb\n\"c"), message(3));
    // Blank lines count; the line break inside quotes does not.
    EXPECT_EQ(ParseFailure(u"\n\"x\ny\"\n\"z,w"), message(3));
    // The doubled quote stands for one quote and closes nothing, so the line end is swallowed into
    // the field and the text runs out inside record 1.
    EXPECT_EQ(ParseFailure(u"a,\"b\"\"\n"), message(1));
}

TEST(CsvRecords, ACapStopsAfterThatManyRecords)
{
    EXPECT_EQ(Parse(u"a\nb\nc\nd", u',', 2), (Records {{"a"}, {"b"}}));
    // The rest of the text is never read, not even its unclosed quote.
    EXPECT_EQ(Parse(u"a\nb\n\"c", u',', 2), (Records {{"a"}, {"b"}}));
    // A cap above the number of records changes nothing: the text ends first.
    EXPECT_EQ(Parse(u"a\nb", u',', 5), (Records {{"a"}, {"b"}}));
}

TEST(CsvRecords, FieldsOfOneRecordUpToTheColumnLimit)
{
    // Delimiters separate fields, so 16,383 of them make 16,384 empty fields; one more goes over
    // the limit.
    const std::u16string widest = Repeated(u",", 16'383);
    EXPECT_EQ(Parse(widest).at(0).size(), 16'384u);
    EXPECT_EQ(ParseFailure(widest + u","), TooManyFields);
}

TEST(CsvRecords, FieldsOfTheWholeTextUpToTheCellLimit)
{
    // 1,016 records of 1,000 fields and one of 384: 1,016,384 fields in all.
    const std::u16string text = Repeated(Repeated(u",", 999) + u"\n", 1'016) + Repeated(u",", 383);
    // 1,016 full records and the unfinished last one, which counts although no line end follows
    // it. The extra comma in the next check makes field 1,016,385, in a record still far below the
    // column limit.
    EXPECT_EQ(Parse(text).size(), 1'017u);
    EXPECT_EQ(ParseFailure(text + u","), TooManyFields);
}

TEST(CsvRecords, RecordsUpToAHeaderAndOneHundredThousandRows)
{
    // One header and 100,000 data rows. The parser does not know whether there is a header, so it
    // always allows for one; Normalize applies the exact row limit later.
    const std::u16string text = Repeated(u"a\n", 100'001);
    EXPECT_EQ(Parse(text).size(), 100'001u);
    // The text ends in a line end, so the single letter is what starts record 100,002.
    EXPECT_EQ(ParseFailure(text + u"a"), TooManyRecords);
    // Blank records count as records.
    EXPECT_EQ(ParseFailure(text + u"\n"), TooManyRecords);
}

TEST(CsvRecords, EveryFieldAndRecordIsCharged)
{
    Orvane::Core::OperationAccounting accounting;
    TableReader::CSVRows(u"ab,c\n", u',', {}, accounting);
    // Buffer growth to 16 characters (32), fields "ab" (2 × 2 + 64) and "c" (2 + 64), the record (8 × 2 + 48).
    EXPECT_EQ(accounting.Reserved(), 32 + 68 + 66 + 64);
}

TEST(CsvRecords, ARequestedStopEndsTheParse)
{
    // Requested before parsing starts, so even a text of three characters must notice it and no
    // timing is involved.
    std::stop_source stop;
    stop.request_stop();
    Orvane::Core::OperationAccounting accounting;
    try {
        TableReader::CSVRows(u"a,b", u',', stop.get_token(), accounting);
        // Reached only if the parse ignored the stop; the macro leaves the test by returning, not
        // by throwing.
        FAIL() << "no failure";
    } catch (const std::system_error& failure) {
        EXPECT_EQ(failure.code(), std::errc::operation_canceled);
    }
}
