// Numeric cells shown as the spreadsheet shows them: the built-in formats, custom codes, dates and times.
#include "data/formats/SpreadsheetFormat.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

using Tamsel::SpreadsheetFormat;
using Tamsel::SpreadsheetFormatCodes;

namespace {

struct ShownCell {
    const char* raw;
    int id;
    std::optional<std::string_view> code;
    bool date1904;
    const char* shown;
};

void ExpectShown(const ShownCell& cell, SpreadsheetFormatCodes& translated)
{
    SCOPED_TRACE(::testing::Message() << "raw " << cell.raw << ", id " << cell.id << ", code "
                                      << (cell.code ? std::string(*cell.code) : "none"));
    EXPECT_EQ(SpreadsheetFormat::Show(std::string_view(cell.raw), cell.id, cell.code, cell.date1904, translated),
        std::string(cell.shown));
}

}

TEST(SpreadsheetFormat, EdgeCases)
{
    const std::string longest = "0" + std::string(254, ' ');
    const std::string tooLong = longest + " ";
    const ShownCell cells[] = {
        // General keeps digit codes and barcodes; other numbers get 15 digits without an exponent.
        {"1234567890123456", 0, "General", false, "1234567890123456"},
        {"1234567890123456", 0, std::nullopt, false, "1234567890123456"},
        {"-12", 0, std::nullopt, false, "-12"},
        {"0.1000000000000001", 0, "General", false, "0,1"},
        {"1E-7", 0, "general", false, "1E-7"},
        {"12a", 2, std::nullopt, false, "12a"},
        {"12a", 14, std::nullopt, false, "12a"},
        // The built-in numbers.
        {"1234567.891", 4, std::nullopt, false, "1 234 567,89"},
        {"-1234567", 3, std::nullopt, false, "-1 234 567"},
        {"0.1234", 10, std::nullopt, false, "12,34%"},
        {"0.5", 9, std::nullopt, false, "50%"},
        {"12345", 11, std::nullopt, false, "1,23E+04"},
        {"0.00012345", 11, std::nullopt, false, "1,23E-04"},
        {"12345", 48, std::nullopt, false, "12,3E+3"},
        {"-1234", 37, std::nullopt, false, "(1 234)"},
        {"1234", 37, std::nullopt, false, "1 234"},
        {"-1234.5", 39, std::nullopt, false, "(1 234,50)"},
        // Dates as day.month.year, times in 24 hours.
        {"45000", 14, std::nullopt, false, "15.03.2023"},
        {"45000", 15, std::nullopt, false, "15.03.2023"},
        {"45000.5", 22, std::nullopt, false, "15.03.2023 12:00"},
        {"0.75", 20, std::nullopt, false, "18:00"},
        {"0.75", 18, std::nullopt, false, "18:00"},
        {"0.5", 21, std::nullopt, false, "12:00:00"},
        {"0.5", 19, std::nullopt, false, "12:00:00"},
        {"60", 14, std::nullopt, false, "28.02.1900"},
        {"61", 14, std::nullopt, false, "01.03.1900"},
        {"59", 14, std::nullopt, false, "28.02.1900"},
        {"0", 14, std::nullopt, true, "01.01.1904"},
        {"45000", 14, std::nullopt, true, "16.03.2027"},
        {"2958465", 14, std::nullopt, false, "31.12.9999"},
        // Elapsed time.
        {"2.25", 46, std::nullopt, false, "54:00:00"},
        {"-2.25", 46, std::nullopt, false, "-54:00:00"},
        {"0.00104166666666667", 0, "[mm]:ss", false, "01:30"},
        {"0.00104166666666667", 0, "[ss].00", false, "90,00"},
        // Minutes and seconds: 65.3 s, and 59.96 s whose rounding carries into the minute.
        {"0.000755787037037037", 47, std::nullopt, false, "01:05,3"},
        {"0.000693981481481481", 47, std::nullopt, false, "01:00,0"},
        {"0.000755787037037037", 45, std::nullopt, false, "01:05"},
        // A date code outside the date range is no number pattern: the general form.
        {"-1", 14, std::nullopt, false, "-1"},
        {"10000001", 46, std::nullopt, false, "10000001"},
        {"3000000", 14, std::nullopt, false, "3000000"},
        // Conditions, fractions and over-long codes show as general.
        {"5.5", 0, "[<100]0;0.00", false, "5,5"},
        {"1.5", 0, "# ?/?", false, "1,5"},
        {"1.5", 0, longest, false, "2"},
        {"1.5", 0, tooLong, false, "1,5"},
        // Text sections.
        {"1.5", 0, "0.00;@", false, "1,50"},
        {"1.5", 0, "@", false, "1.5"},
        {"12.5", 49, std::nullopt, false, "12.5"},
        // Currency tags, literal text, colours, scaling, General inside a code.
        {"1234.5", 0, "#,##0.00 [$₽-419]", false, "1 234,50 ₽"},
        {"1234.5", 0, "[Red]#,##0.00\\ \"руб.\"", false, "1 234,50 руб."},
        {"5", 0, "0 \"шт\"", false, "5 шт"},
        {"2.5", 0, "General \"шт\"", false, "2,5 шт"},
        {"1234567", 0, "#,##0,", false, "1 235"},
        {"1234567", 0, "0.0,,", false, "1,2"},
        {"0.5", 0, "#.00", false, ",50"},
        // Sections: zero and a value rounding to zero take the third; an empty section shows nothing.
        {"0", 0, "0.00;-0.00;\"ноль\"", false, "ноль"},
        {"-0.001", 0, "0.00;-0.00;\"ноль\"", false, "ноль"},
        {"-5", 0, "0.00;-0.00;\"ноль\"", false, "-5,00"},
        {"-5", 0, "0;;0", false, ""},
        {"-0.001", 2, std::nullopt, false, "0,00"},
        // A clock with literal words; without seconds the date path drops the words.
        {"0.5", 0, "h \"ч\" mm \"мин\" ss \"с\"", false, "12 ч 00 мин 00 с"},
        {"0.5", 0, "h \"ч\" mm \"мин\"", false, "12:00"},
        {"45000.5", 0, "d mmmm yyyy \"г.\" h:mm:ss", false, "15 марта 2023 г. 12:00:00"},
        {"45000.5", 0, "mmmm yyyy \"г.\" h:mm:ss", false, "март 2023 г. 12:00:00"},
        {"45000.5", 0, "dd mmm yy \"в\" hh:mm:ss", false, "15 мар. 23 в 12:00:00"},
        {"0.999999999", 0, "hh \"ч\" mm:ss", false, "00 ч 00:00"},
    };
    SpreadsheetFormatCodes translated;
    for (const auto& cell : cells) {
        ExpectShown(cell, translated);
    }
}

// Clocks with literal text, token by token: "m" is minutes beside hours or seconds and the month
// elsewhere, seconds carry their fraction, and codes the tokens cannot render take the date path.
TEST(SpreadsheetFormat, ClockWithLiteralText)
{
    const ShownCell cells[] = {
        {"0.00104166666666667", 0, "mm \"мин\" ss \"с\"", false, "01 мин 30 с"},
        {"45000.5", 0, "d \"д\" m \"мес\" h:mm:ss", false, "15 д 3 мес 12:00:00"},
        {"0.000755787037037037", 0, "ss,00 \"с\"", false, "05,30 с"},
        {"0", 0, "dd.mm.yyyy \"г.\" hh:mm:ss", true, "01.01.1904 г. 00:00:00"},
        {"45000.5", 0, "yyy \"г.\" h:mm:ss", false, "15.03.2023 12:00:00"},
        {"0.5", 0, "h:mm:ss AM/PM \"x\"", false, "12:00:00"},
        {"0.5", 0, "[$-419]h\\:mm\\:ss", false, "12:00:00"},
        {"-0.5", 0, "h \"ч\" mm:ss", false, "-0,5"},
    };
    SpreadsheetFormatCodes translated;
    for (const auto& cell : cells) {
        ExpectShown(cell, translated);
    }
}

// Faults of formatting the binary value: halves are rounded on the 15-digit decimal form, and
// times stored a hair below the minute still show that minute.
TEST(SpreadsheetFormat, RoundsTheDigitsTheSpreadsheetStores)
{
    const ShownCell cells[] = {
        {"2.675", 2, std::nullopt, false, "2,68"},
        {"1.005", 2, std::nullopt, false, "1,01"},
        {"-2.5", 1, std::nullopt, false, "-3"},
        {"9.996", 0, "0.00E+00", false, "1,00E+01"},
        {"0.00001", 0, "General", false, "0,00001"},
        {"0.000001", 0, "General", false, "0.000001"},
        {"123456789012345.6", 0, "General", false, "123456789012346"},
        {"1234567890123456.7", 0, "General", false, "1234567890123456.7"},
        {"0.270833333333333", 20, std::nullopt, false, "06:30"},
        {"45000.270833333333", 22, std::nullopt, false, "15.03.2023 06:30"},
        {"0.270833333333333", 21, std::nullopt, false, "6:30:00"},
        {"0.999999999", 20, std::nullopt, false, "00:00"},
        {"45000.999999999", 22, std::nullopt, false, "16.03.2023 00:00"},
    };
    SpreadsheetFormatCodes translated;
    for (const auto& cell : cells) {
        ExpectShown(cell, translated);
    }
}

// Every minute of a day stored as spreadsheets store it, with 15 significant digits, shows itself.
TEST(SpreadsheetFormat, EveryMinuteOfADayShowsItself)
{
    SpreadsheetFormatCodes translated;
    for (int minute = 0; minute < 1'440; ++minute) {
        char stored[32];
        std::snprintf(stored, sizeof stored, "%.15g", minute / 1440.0);
        char expected[8];
        std::snprintf(expected, sizeof expected, "%02d:%02d", minute / 60, minute % 60);
        ASSERT_EQ(SpreadsheetFormat::Show(std::string_view(stored), 20, std::nullopt, false, translated),
            std::string(expected))
            << stored;
    }
}

// Codes far beyond the spreadsheet's 255 characters, of unclosed quotes and brackets, are scanned
// once, not once per character: the number path gives up on them, the time paths read them as text.
TEST(SpreadsheetFormat, HugeUnclosedCodes)
{
    const std::string quotes(200'000, '"');
    const std::string brackets(200'000, '[');
    EXPECT_EQ(SpreadsheetFormat::Show(std::string_view("1.5"), 0, "0.00 " + quotes, false), "1,5");
    EXPECT_EQ(SpreadsheetFormat::Show(std::string_view("1.5"), 0, "0.00 " + brackets, false), "1,5");
    EXPECT_EQ(SpreadsheetFormat::Show(std::string_view("1.5"), 0, "h:mm:ss " + brackets, false), "12:00:00");
    EXPECT_EQ(SpreadsheetFormat::Show(std::string_view("1.5"), 0, "h:mm:ss \"x\" " + brackets, false),
        "12:00:00 x " + brackets);
}

TEST(SpreadsheetFormat, NoRawValueGivesNone)
{
    EXPECT_EQ(SpreadsheetFormat::Show(std::nullopt, 14, std::nullopt, false), std::nullopt);
}

TEST(SpreadsheetFormat, EachCodeIsTranslatedOnce)
{
    SpreadsheetFormatCodes translated;
    const auto& first = translated.Translated("0.00");
    translated.Translated("General");
    EXPECT_EQ(&translated.Translated("0.00"), &first);
    SpreadsheetFormat::Show(std::string_view("1.5"), 2, std::nullopt, false, translated);
    SpreadsheetFormat::Show(std::string_view("2.5"), 7, "0.00", false, translated);
    EXPECT_EQ(translated.Count(), 2u);
}
