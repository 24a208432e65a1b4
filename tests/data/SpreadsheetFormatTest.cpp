// Numeric cells shown as the spreadsheet shows them: the built-in formats, custom codes, dates and times.
#include "data/formats/SpreadsheetFormat.h"

#include <gtest/gtest.h>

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

TEST(SpreadsheetFormat, General)
{
    const ShownCell cells[] = {
        {"1234567890123456", 0, "General", false, "1234567890123456"},
        {"1234567890123456", 0, std::nullopt, false, "1234567890123456"},
        {"-12", 0, std::nullopt, false, "-12"},
        {"0.1000000000000001", 0, "General", false, "0,1"},
        {"1E-7", 0, "General", false, "1E-7"},
        {"12a", 2, std::nullopt, false, "12a"},
        {"12a", 14, std::nullopt, false, "12a"},
        {"12.5", 49, std::nullopt, false, "12.5"},
        {"12.5", 0, "@", false, "12.5"},
    };
    SpreadsheetFormatCodes translated;
    for (const auto& cell : cells) {
        ExpectShown(cell, translated);
    }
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
