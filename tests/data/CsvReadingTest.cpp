// CSV bytes into tables: encodings and byte-order marks, the binary check, the delimiter choice,
// normalisation, the import options and the byte budget.
#include "data/TableReader.h"

#include "core/budgets/OperationAccounting.h"
#include "core/services/TamselError.h"
#include "core/text/Utf16.h"
#include "support/Failures.h"
#include "support/TextBytes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

using Orvane::Core::OperationAccounting;
using Tamsel::CsvDelimiter;
using Tamsel::CsvReadRequest;
using Tamsel::InvalidDataError;
using Tamsel::TableData;
using Tamsel::TableReader;
using TestSupport::BytesOf;
using TestSupport::MessageOf;

namespace {

using Bytes = std::vector<unsigned char>;
using Rows = std::vector<TableData::Row>;

// The same text is expected for too many input bytes and for a budget overflow, so a user sees one
// message whichever bound is hit first.
const std::string TooLarge = "Таблица CSV слишком велика для импорта. Пределы — 64 МиБ на файл и 128 МиБ на обработку "
                             "данных. Уменьшите число строк или разделите файл на части.";
const std::string Binary = "Файл содержит двоичные данные. Сохраните таблицу в формате CSV и откройте её снова.";
const std::string Range = "Диапазон таблицы слишком велик. Оставьте до 100 000 строк данных и до 1 000 000 ячеек. "
                          "Остальные данные сохраните отдельно.";

// The text as UTF-16 of the byte order, after its byte-order mark.
Bytes Utf16WithMark(const std::string& utf8, bool bigEndian)
{
    // The mark holds the unit U+FEFF in the chosen byte order, which is how the reader can tell
    // the two orders apart.
    Bytes bytes = bigEndian ? Bytes {0xFE, 0xFF} : Bytes {0xFF, 0xFE};
    // The loop goes over UTF-16 units, so each half of a surrogate pair would be written in the
    // chosen order too. For "И", U+0418, high is 04 and low is 18: little-endian gives 18 04,
    // big-endian 04 18.
    for (char16_t unit : Orvane::Core::Utf16::ToUtf16(utf8)) {
        const auto high = static_cast<unsigned char>(unit >> 8);
        const auto low = static_cast<unsigned char>(unit & 0xFF);
        bytes.push_back(bigEndian ? high : low);
        bytes.push_back(bigEndian ? low : high);
    }
    return bytes;
}

// Passes no accounting, so a budget overflow met through this helper shows up as the size message.
// The tests of a caller's own accounting call TableReader::CSV directly.
TableData Read(const Bytes& bytes, const CsvReadRequest& request = {})
{
    return TableReader::CSV(bytes, request);
}

// Gives the message of an InvalidDataError, or an empty string when the read succeeds; BinaryData
// relies on the empty string for its rows that must pass.
std::string ReadFailure(const Bytes& bytes, const CsvReadRequest& request = {})
{
    return MessageOf<InvalidDataError>([&] { Read(bytes, request); });
}

std::string Repeated(std::string_view piece, std::size_t times)
{
    std::string text;
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

}

TEST(CsvReading, EncodingsAndByteOrderMarks)
{
    struct Row {
        const char* name;
        Bytes bytes;
        std::string request;
        std::string encoding;
        TableData::Names columns;
    };
    // "Имя;Цена" and "Чай;5" in code page 1251.
    const std::string cp1251 = "\xC8\xEC\xFF;\xD6\xE5\xED\xE0\n\xD7\xE0\xE9;5";
    // The fallback rows show the bytes as code page 1251 maps them: ED A0 80 becomes "н", a
    // no-break space and "Ђ", and C0 AF becomes "АЇ". Forcing 1251 on "Ж", which is D0 96 in
    // UTF-8, gives "Р" and a dash. In the odd-length row the lone last byte cannot form a unit and
    // turns into U+FFFD. Two UTF-8 marks in a row must both vanish from the first column name.
    const Row rows[] = {
        {"UTF-8", BytesOf("Имя;Цена\nЧай;5"), "auto", "utf8", {"Имя", "Цена"}},
        {"UTF-8 with a mark", BytesOf("\xEF\xBB\xBFИмя;Цена\nЧай;5"), "auto", "utf8", {"Имя", "Цена"}},
        {"UTF-8 with two marks", BytesOf("\xEF\xBB\xBF\xEF\xBB\xBFИмя;Цена"), "auto", "utf8", {"Имя", "Цена"}},
        {"UTF-16 little-endian", Utf16WithMark("Имя;Цена\nЧай;5", false), "auto", "utf16", {"Имя", "Цена"}},
        {"UTF-16 big-endian", Utf16WithMark("Имя;Цена\nЧай;5", true), "auto", "utf16", {"Имя", "Цена"}},
        {"UTF-16 mark wins over a utf8 request", Utf16WithMark("Имя;Цена", false), "utf8", "utf16", {"Имя", "Цена"}},
        {"UTF-16 with an odd last byte", [] { Bytes b = Utf16WithMark("a;b", false); b.push_back('x'); return b; }(),
            "auto", "utf16", {"a", "b\uFFFD"}},
        {"invalid UTF-8 falls back to 1251", BytesOf(cp1251), "auto", "windows1251", {"Имя", "Цена"}},
        {"1251 unassigned byte 0x98", BytesOf("a;\x98"), "auto", "windows1251", {"a", "\u0098"}},
        {"encoded surrogate is invalid UTF-8", BytesOf("a;\xED\xA0\x80"), "auto", "windows1251", {"a", "н\u00A0Ђ"}},
        {"overlong UTF-8 is invalid", BytesOf("a;\xC0\xAF"), "auto", "windows1251", {"a", "АЇ"}},
        {"truncated UTF-8 at the end is invalid", BytesOf("a;\xD0"), "auto", "windows1251", {"a", "Р"}},
        {"1251 forced on UTF-8 bytes", BytesOf("Ж;a"), "windows1251", "windows1251", {"Р–", "a"}},
        {"1251 forced keeps a UTF-16 mark as text", BytesOf("\xFF\xFE;a"), "windows1251", "windows1251", {"яю", "a"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CsvReadRequest request;
        request.Encoding = row.request;
        const TableData table = Read(row.bytes, request);
        // The table records the encoding actually used, not the one asked for: "auto" resolves to
        // a concrete name, and a UTF-16 mark overrides a utf8 request.
        EXPECT_EQ(table.Import()->Encoding, row.encoding);
        EXPECT_EQ(table.Columns(), row.columns);
    }
}

TEST(CsvReading, ARequestForUtf8RefusesInvalidUtf8WithoutAFallback)
{
    CsvReadRequest request;
    request.Encoding = "utf8";
    // C8 opens a two-byte UTF-8 sequence and EC is no continuation byte, so the text is invalid.
    // Under "auto" the same bytes would be read as 1251; an explicit request must fail instead of
    // silently changing the encoding.
    EXPECT_THROW(Read(BytesOf("\xC8\xEC\xFF;1"), request), std::invalid_argument);
}

TEST(CsvReading, TheTextIsReadInPiecesThatJoinSeamlessly)
{
    // The text is decoded 65,536 units at a time: a line end of two units, a doubled quote and a
    // quote after a closing quote each straddle the seam at every offset around it, and the
    // records are those of the whole text parsed at once.
    struct Seam {
        // Empty, or a quote that puts the seam inside a quoted field. The same string is added
        // again after the units to close that field.
        const char* opening;
        const char* units;
    };
    // The same units mean different things by context: two quotes stay as they are in an unquoted
    // field but shrink to one in a quoted field. The last case closes the field, adds an x and
    // then doubles a quote, so the state after a closing quote must survive the seam as well.
    const Seam seams[] = {{"", "\r\n"}, {"", "\n\r"}, {"", "\"\""}, {"\"", "\r\n"}, {"\"", "\"\""}, {"\"", "\"x\"\""}};
    for (const Seam& seam : seams) {
        // The value is the offset of the first seam unit. At 65,535 a pair is split with one unit
        // in each piece; the four-unit case has its doubled quote split at 65,533, where its last
        // two units fall on 65,535 and 65,536.
        for (std::size_t before = 65'530; before <= 65'538; ++before) {
            SCOPED_TRACE(::testing::Message() << "seam " << seam.units << " at " << before << " after " << seam.opening);
            const std::string opening = seam.opening;
            // The filler makes up for the four units of "a;b\n" and for the opening, so the seam
            // units start exactly at the wanted offset: with 65,530 and one opening quote it is
            // 65,525 letters. The text is plain ASCII, so bytes and units count alike.
            const std::string text = "a;b\n" + opening + std::string(before - 4 - opening.size(), 'x') + seam.units
                + opening + ";z\n1;2\n";
            OperationAccounting accounting;
            // The reference result: the whole text goes to the parser in one call, with no seam to
            // cross.
            auto records = TableReader::CSVRows(Orvane::Core::Utf16::ToUtf16(text), u';', {}, accounting);
            // CSVRows returns only the records, while Normalize also needs a number for each;
            // numbering from 1 makes SourceRows comparable with those of the full read.
            std::vector<std::int32_t> numbers(records.size());
            std::iota(numbers.begin(), numbers.end(), 1);
            const TableData whole = TableReader::Normalize(std::move(records), numbers, 0, "", true, nullptr, 1);
            // The delimiter is fixed to match the u';' of the reference, so the choice by sampling
            // cannot affect the comparison.
            const TableData table = TableReader::CSV(BytesOf(text), {.Delimiter = CsvDelimiter::Semicolon});
            EXPECT_EQ(table.Rows(), whole.Rows());
            EXPECT_EQ(table.SourceRows(), whole.SourceRows());
        }
    }
}

TEST(CsvReading, BinaryData)
{
    struct Row {
        const char* name;
        Bytes bytes;
        std::string request;
        bool binary;
    };
    // The length counts the x and the vertical tab too. One control character in 100 is still
    // text, one in 99 is more than one percent and makes the file binary.
    auto withVerticalTab = [](std::size_t length) { return BytesOf("x\v" + std::string(length - 2, 'a')); };
    // A single NUL is enough wherever it stands, even behind 70,000 letters. UTF-16 forced to 1251
    // fails for the same reason: "a,b" is stored as 61 00 2C 00 62 00, and each zero byte becomes
    // a NUL character.
    const Row rows[] = {
        {"one NUL at the end", BytesOf(std::string("a,b\n1,2") + '\0'), "auto", true},
        {"a NUL past the probe", BytesOf(std::string(70'000, 'a') + '\0'), "auto", true},
        {"100 characters with one vertical tab", withVerticalTab(100), "auto", false},
        {"99 characters with one vertical tab", withVerticalTab(99), "auto", true},
        {"tab, LF, FF and CR are text", BytesOf("a\t\f\r\nb"), "auto", false},
        {"UTF-16 read as 1251", Utf16WithMark("a,b", false), "windows1251", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CsvReadRequest request;
        request.Encoding = row.request;
        EXPECT_EQ(ReadFailure(row.bytes, request), row.binary ? Binary : "");
    }
}

TEST(CsvReading, TheDelimiterIsChosenFromTheFirstRecords)
{
    struct Row {
        const char* name;
        std::string text;
        std::string delimiter;
        std::size_t columns;
    };
    // A delimiter that gives the sampled records one equal width above 1 is preferred, and the
    // widest such one wins: "1,5;2,5;3,5" has four fields by commas and three by semicolons, so
    // comma is chosen. With no equal widths the sum decides: "a;b;c" and "1,2;3" give 3 + 2 by
    // semicolons against 1 + 2 by commas. In the spaces row, skipping the middle record would
    // leave semicolon with equal widths of 2; counting it gives comma 2 + 1 + 3 against 2 + 1 + 2.
    const Row rows[] = {
        {"three fields by semicolons", "a;b;c\n1;2;3", "semicolon", 3},
        {"one column and no delimiter", "a\nb", "comma", 1},
        {"decimal commas between semicolons", "1,5;2,5;3,5\n1,5;2,5;3,5", "comma", 4},
        {"tabs", "a\tb\n1\t2", "tab", 2},
        {"a tie keeps comma", "a,b;c\n1,2;3", "comma", 2},
        {"without consistent widths the larger sum wins", "a;b;c\n1,2;3", "semicolon", 3},
        {"a record of spaces counts for the widths", "a,b;c\n \n1;2,3,4", "comma", 3},
        {"blank records do not break the widths", "a;b\n\n1;2", "semicolon", 2},
        {"a candidate whose sample fails is skipped", "a;b;\"c\n1;2;3", "comma", 1},
        {"only the first 20 records are sampled", Repeated("a;b\n", 20) + Repeated("1,2,3,4\n", 30), "semicolon", 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const TableData table = Read(BytesOf(row.text));
        EXPECT_EQ(table.Import()->Delimiter, row.delimiter);
        // The count is the widest record's, not the header's: in the row with a record of spaces
        // the header has two fields by commas and the last record three.
        EXPECT_EQ(table.Columns().size(), row.columns);
    }
}

TEST(CsvReading, WhenEveryCandidateFailsTheLastFailureIsGiven)
{
    // The quote opens the second record's first field whatever the delimiter is, so no candidate
    // can parse the sample and the quote error itself reaches the caller, with the record number.
    EXPECT_EQ(ReadFailure(BytesOf("a\n\"b")),
        "В строке 2 файла CSV не закрыты кавычки. Исправьте строку и повторите импорт.");
}

TEST(CsvReading, AGivenDelimiterIsUsedAsItIs)
{
    CsvReadRequest request;
    // With a fixed delimiter nothing is sampled, and the semicolons, which split these records
    // just as evenly, stay inside the field text.
    request.Delimiter = CsvDelimiter::Tab;
    const TableData table = Read(BytesOf("a;b\tc\n1;2\t3"), request);
    EXPECT_EQ(table.Columns(), (TableData::Names {"a;b", "c"}));
    EXPECT_EQ(table.Import()->Delimiter, "tab");
}

TEST(CsvReading, NormalisedRowsAndColumnNames)
{
    struct Row {
        const char* name;
        std::string text;
        bool header;
        std::int32_t firstRow;
        TableData::Names columns;
        Rows rows;
        TableData::Numbers sourceRows;
    };
    // Generated names avoid every raw header name: the second "Цена" would become "Цена (2)", but
    // the fourth column already has that name, so it gets 3. An empty name takes its column
    // position. Dropped blank records still count in the source numbers: in the blank-records row
    // the data stand at records 5 and 7. With first row 5, record 5 is blank, so record 6 is the
    // header and record 7 the data. Header names lose surrounding spaces, no-break ones included;
    // cells keep theirs.
    const Row rows[] = {
        {"repeated header names", "Цена,,Цена,Цена (2)\n1,2,3,4", true, 1,
            {"Цена", "Столбец 2", "Цена (3)", "Цена (2)"}, {{"1", "2", "3", "4"}}, {2}},
        {"names differing in case stay", "a,A\n1,2", true, 1, {"a", "A"}, {{"1", "2"}}, {2}},
        {"header trimmed, cells kept", " Имя \u00A0, x\n  a  , b", true, 1, {"Имя", "x"}, {{"  a  ", " b"}}, {2}},
        {"blank records dropped anywhere", "\nh,k\n\n , \n1,2\n,\n3,4\n", true, 1, {"h", "k"}, {{"1", "2"}, {"3", "4"}},
            {5, 7}},
        {"first row 5 with a header", "a\nb\nc\nd\n\nName\nx", true, 5, {"Name"}, {{"x"}}, {7}},
        {"no header", "a,b\n1,2", false, 1, {"Столбец 1", "Столбец 2"}, {{"a", "b"}, {"1", "2"}}, {1, 2}},
        {"a trailing delimiter on the header", "a,b,\n1,2,3", true, 1, {"a", "b", "Столбец 3"}, {{"1", "2", "3"}}, {2}},
        {"a header shorter than the data", "a\n1,2,3", true, 1, {"a", "Столбец 2", "Столбец 3"}, {{"1", "2", "3"}}, {2}},
        {"short rows padded", "a,b,c\n1", true, 1, {"a", "b", "c"}, {{"1", "", ""}}, {2}},
        {"empty columns kept", "a,b\n1,\n2,", true, 1, {"a", "b"}, {{"1", ""}, {"2", ""}}, {2, 3}},
        {"a header alone", "a,b", true, 1, {"a", "b"}, {}, {}},
        {"quoted line break counts once", "a\n\"x\ny\"\nz", true, 1, {"a"}, {{"x\ny"}, {"z"}}, {2, 3}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CsvReadRequest request;
        request.Header = row.header;
        request.FirstRow = row.firstRow;
        const TableData table = Read(BytesOf(row.text), request);
        EXPECT_EQ(table.Columns(), row.columns);
        EXPECT_EQ(table.Rows(), row.rows);
        // These are record numbers, not lines of the file: a record with a quoted line break spans
        // two lines yet raises the count by one.
        EXPECT_EQ(table.SourceRows(), row.sourceRows);
    }
}

// A crafted header of one name as often as columns are allowed: every name given in one pass, the
// raw "Цена (3)" still skipped. Quadratic naming took seconds here.
TEST(CsvReading, AHeaderRepeatingOneNameThroughEveryColumnIsNamedAtOnce)
{
    // The widest table that normalisation takes; one column more is refused, as the limits test
    // below shows.
    const std::size_t width = 16'384;
    // The raw "Цена (3)" comes last, so a pass that numbers names from left to right must already
    // know the names that follow.
    const std::string header = Repeated("Цена,", width - 1) + "Цена (3)";
    const auto start = std::chrono::steady_clock::now();
    const TableData table = Read(BytesOf(header));
    // A generous wall-clock bound: it is meant to catch a change in how the work grows with the
    // width, not to measure speed.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));

    TableData::Names expected {"Цена", "Цена (2)"};
    // The first two names are given above and 3 is taken by the raw name, so numbering resumes at
    // 4. The loop stops one short of the width to leave room for that raw name; the last number
    // added is 16,384.
    for (std::size_t k = 4; expected.size() < width - 1; ++k) {
        expected.push_back("Цена (" + std::to_string(k) + ")");
    }
    expected.push_back("Цена (3)");
    EXPECT_EQ(table.Columns(), expected);
}

TEST(CsvReading, EmptyTables)
{
    CsvReadRequest fromRow3;
    fromRow3.FirstRow = 3;
    EXPECT_EQ(ReadFailure({}), "Таблица пуста");
    // Records holding nothing but spaces, tabs and delimiters count as blank, so this text is as
    // empty as no bytes at all.
    EXPECT_EQ(ReadFailure(BytesOf("\n ; \n\t\n")), "Таблица пуста");
    // Records 1 and 2 hold data, but reading starts at 3, which is blank. The other message tells
    // the user that the chosen first row is to blame, not the file.
    EXPECT_EQ(ReadFailure(BytesOf("a\nb\n\n"), fromRow3), "Начиная с этой строки таблица пуста");
}

TEST(CsvReading, TheTableCarriesHowItWasRead)
{
    CsvReadRequest request;
    request.Header = false;
    request.FirstRow = 2;
    const TableData table = Read(BytesOf("x\ny;z"), request);
    // The options hold what was decided, not what was asked: the request left encoding and
    // delimiter to be found, and the table names utf8 and semicolon. Header and first row are
    // carried over unchanged.
    const Tamsel::TableImportOptions expected {
        .Kind = "csv", .Encoding = "utf8", .Delimiter = "semicolon", .Header = false, .FirstRow = 2};
    EXPECT_EQ(table.Import(), expected);
    EXPECT_EQ(table.Sheet(), "");
    // Converts to false because a table read from CSV has no source indices; the sheet name and
    // the two counts below are empty or zero for the same input.
    EXPECT_FALSE(table.SourceIndices());
    EXPECT_EQ(table.MissingFormulaValues(), 0);
    EXPECT_EQ(table.ErrorCells(), 0);
    EXPECT_NO_THROW(table.Validate());
    // Read again from the same bytes, it is another table.
    EXPECT_NE(Read(BytesOf("x\ny;z"), request), table);
}

TEST(CsvReading, DataRowsUpToOneHundredThousand)
{
    // The same 100,001 records pass or fail by the header option alone: with a header one of them
    // gives the names and 100,000 remain as data, without one there is a data row too many.
    const Bytes records = BytesOf(Repeated("a\n", 100'001));
    EXPECT_EQ(Read(records).Rows().size(), 100'000u);
    CsvReadRequest noHeader;
    noHeader.Header = false;
    EXPECT_EQ(ReadFailure(records, noHeader), Range);
}

TEST(CsvReading, NormalisationLimitsOfColumnsAndCells)
{
    // Calls Normalize directly, because a record of 16,385 fields would be stopped by the parser
    // first, with its own message. The helper builds one record more than dataRows, and without a
    // header that record is data too.
    const auto normalize = [](std::size_t width, std::size_t dataRows) {
        const std::vector<TableReader::Record> records(dataRows + 1, TableReader::Record(width, "v"));
        std::vector<std::int32_t> numbers(records.size());
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            // Source numbers start at 1 and rise by one, as they would for a text without blank
            // records.
            numbers[i] = static_cast<std::int32_t>(i + 1);
        }
        return MessageOf<InvalidDataError>([&] { TableReader::Normalize(records, numbers, 0, "", false, nullptr, 1); });
    };
    // Without a header every record is data: 1,000 × 1,000 cells pass, one row more does not.
    EXPECT_EQ(normalize(1'000, 999), "");
    // 1,001 records of 1,000 fields make 1,001,000 cells, over the limit of 1,000,000. The row
    // count itself is far below its own limit, so only the cells can cause this.
    EXPECT_EQ(normalize(1'000, 1'000), Range);
    // One record at the column limit: 16,384 cells, well under the cell limit, so the next check
    // fails on columns alone.
    EXPECT_EQ(normalize(16'384, 0), "");
    EXPECT_EQ(normalize(16'385, 0),
        "В таблице больше 16 384 столбцов. Удалите лишние столбцы или перенесите их в другой файл.");
}

TEST(CsvReading, MoreBytesThanTheFileLimit)
{
    // One byte over 64 MiB. The letters are valid text in themselves, so the size is the reason
    // for the refusal.
    const Bytes bytes(67'108'865, 'a');
    EXPECT_EQ(ReadFailure(bytes), TooLarge);
}

// Of the 128 MiB named in the message, the bytes and their text take about 90 million, leaving
// about 44 million; a field of 30 million two-byte units needs 60 million.
TEST(CsvReading, ABudgetOverflowWithoutTheCallersAccountingGivesTheSizeMessage)
{
    // 30 M bytes and their 60 MB of text fit; the field buffer growing to hold them does not.
    EXPECT_EQ(ReadFailure(Bytes(30'000'000, 'a')), TooLarge);
}

TEST(CsvReading, TheCallersAccountingGetsTheCodedOverflow)
{
    const std::int64_t cap = OperationAccounting::Cap;
    // One byte (1) and its text (2 + 48) fit; the field buffer's first growth (32) does not.
    OperationAccounting nearlyFull;
    // Leaves 61 bytes: the input byte and its text take 51, and the remaining 10 are fewer than
    // the 32 that the first growth needs.
    nearlyFull.Reserve(cap - 1 - 50 - 10);
    // When the caller passes its own accounting, the parser's overflow keeps its code instead of
    // being turned into the size message, so the caller can tell a full shared budget from a large
    // file.
    EXPECT_EQ(TestSupport::CodeOf([&] { TableReader::CSV(BytesOf("a"), {}, {}, &nearlyFull); }),
        "OPERATION_STAGING_CAP");

    // Decoded text over the budget gives the size message all the same.
    OperationAccounting noRoomForText;
    // Leaves 50 bytes. The two input bytes take 2, and their text needs 2 × 2 + 48 = 52 of the
    // remaining 48, so the failure comes before any parsing.
    noRoomForText.Reserve(cap - 50);
    EXPECT_EQ(MessageOf<InvalidDataError>([&] { TableReader::CSV(BytesOf("ab"), {}, {}, &noRoomForText); }),
        TooLarge);
}
