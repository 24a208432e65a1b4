// The colour popup's texts and the document's colour object: codes written and read, percentages,
// and the object read with its channels held to 0..1.
#include "appcore/authoring/ColorCodes.h"
#include "appcore/authoring/ColorValues.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ColorCodesTesting {

using Orvane::Core::Json;
using Tamsel::ColorCode;
using Tamsel::ParseColorCode;

// Gives the channels in the order red, green, blue, alpha as byte / 255.0. The tests compare these
// doubles exactly, so the parser has to arrive at the very same quotient.
std::vector<double> Bytes(int red, int green, int blue, int alpha = 255)
{
    return {red / 255.0, green / 255.0, blue / 255.0, alpha / 255.0};
}

TEST(ColorCodesTest, TypedCodesAreReadOrRefused)
{
    const std::vector<double> hint = Bytes(0x2E, 0x7A, 0xF2);
    // Six or eight hex digits are needed once outer white space, including the no-break and em
    // spaces, and any leading "#" signs are gone. The three-digit short form is refused, and so
    // are a space inside the code, a space after the sign and a sign at the end.
    const struct {
        const char* text;
        std::optional<std::vector<double>> color;
    } cases[] = {
        {"#2E7AF2", hint},
        {"#2e7af2", hint},
        {"2E7AF2", hint},
        {"  ##2E7AF2\t", hint},
        {"\u00A0#2E7AF2\u2003", hint},
        {"#2E7AF280", Bytes(0x2E, 0x7A, 0xF2, 128)},
        {"#2e7af2ff", hint},
        {"#00000000", Bytes(0, 0, 0, 0)},
        {"#2E7", std::nullopt},
        {"#2E7AG2", std::nullopt},
        {"#2E7AF", std::nullopt},
        {"#2E7AF28", std::nullopt},
        {"#2E7AF2800", std::nullopt},
        {"#2E 7AF2", std::nullopt},
        {"# 2E7AF2", std::nullopt},
        {"#2E7AF2#", std::nullopt},
        {"0x2E7AF2", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"##", std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(ParseColorCode(row.text), row.color);
    }
}

// Each channel is multiplied by 255 and rounded to a byte. The alpha digits depend on the value
// before rounding, not on the byte, and a colour of three channels counts as opaque.
TEST(ColorCodesTest, CodesAreUpperCaseWithAlphaDigitsExactlyForTranslucentColours)
{
    const struct {
        std::vector<double> color;
        const char* code;
    } cases[] = {
        {Bytes(0x2E, 0x7A, 0xF2), "#2E7AF2"},
        {Bytes(0xAB, 0xCD, 0xEF), "#ABCDEF"},
        {{0, 0, 0, 1}, "#000000"},
        {{1, 1, 1, 1}, "#FFFFFF"},
        {{1, 1, 1}, "#FFFFFF"},
        {Bytes(0x2E, 0x7A, 0xF2, 128), "#2E7AF280"},
        {{0, 0, 0, 0}, "#00000000"},
        // Below 1 adds the alpha even when it rounds to FF.
        {{1, 0, 0, 0.999}, "#FF0000FF"},
        // Halves go to the even byte: 127.5 to 128, 1.5 to 2, 2.5 to 2.
        {{0.5, 1.5 / 255, 2.5 / 255, 1}, "#800202"},
        {{3.5 / 255, 0, 0, 0.5}, "#04000080"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(ColorCode(row.color), row.code);
    }
    // Read back, an alpha byte of FF is opaque again.
    EXPECT_EQ(ColorCode(*ParseColorCode("#FF0000FF")), "#FF0000");
    // The alpha byte 0x80 reads as 128/255, about 0.502, which is below 1, so its digits are
    // written again and the code survives the round trip unchanged.
    EXPECT_EQ(ColorCode(*ParseColorCode("#04000080")), "#04000080");
}

// 0.125 and 0.375 are exact in binary, so 12.5 and 37.5 are true ties: the first goes down to 12
// and the second up to 38. Rounding halves up would give 13 for the first.
TEST(ColorCodesTest, PercentagesAreWholeWithHalvesToEven)
{
    const struct {
        double fraction;
        const char* text;
    } cases[] = {
        {0, "0 %"},
        {1, "100 %"},
        {0.5, "50 %"},
        {0.125, "12 %"},
        {0.375, "38 %"},
        {0.004, "0 %"},
        {0.996, "100 %"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.fraction);
        EXPECT_EQ(Tamsel::Percent(row.fraction), row.text);
    }
}

TEST(ColorCodesTest, AColourObjectIsReadHeldToItsRangeAndWrittenAsFloats)
{
    // The result is in the order r, g, b, a whatever the order of the keys; here alpha comes first
    // in the text and last in the vector.
    EXPECT_EQ(Tamsel::ReadColorValue(Json::parse(R"({"a": 0.5, "r": 1, "g": 0.25, "b": 0})")),
        (std::vector<double> {1, 0.25, 0, 0.5}));
    EXPECT_EQ(Tamsel::ReadColorValue(Json::parse(R"({"r": -0.5, "g": 1.5, "b": 2, "a": -1})")),
        (std::vector<double> {0, 1, 1, 0}));

    for (const char* missing : {"r", "g", "b", "a"}) {
        SCOPED_TRACE(missing);
        // The object is parsed anew in each pass because erase changes it; otherwise the second
        // pass would lack two channels and could name the wrong one.
        Json color = Json::parse(R"({"r": 0, "g": 0, "b": 0, "a": 1})");
        color.erase(missing);
        try {
            Tamsel::ReadColorValue(color);
            // Without this line a read that throws nothing would let the test pass silently.
            ADD_FAILURE() << "read without " << missing;
        } catch (const Tamsel::TamselError& error) {
            EXPECT_EQ(error.Code(), "INVALID_NUMBER");
            EXPECT_EQ(error.Field(), missing);
        }
    }
    // A number written as a string is refused, not converted.
    EXPECT_THROW(Tamsel::ReadColorValue(Json::parse(R"({"r": "1", "g": 0, "b": 0, "a": 1})")), Tamsel::TamselError);

    const std::vector<double> opaqueBlack {0, 0, 0, 1};
    const Json written = Tamsel::ColorValueObject(opaqueBlack);
    // Comparing the whole text also fixes the key order and the ".0" of whole values, which would
    // vanish if the channels were stored as integers.
    EXPECT_EQ(Orvane::Core::CompactText(written), R"({"r":0.0,"g":0.0,"b":0.0,"a":1.0})");
    for (const auto& [key, value] : written.items()) {
        EXPECT_TRUE(value.is_number_float()) << key;
    }
    const std::vector<double> three {0, 0, 0};
    // Writing needs all four channels, unlike ColorCode, which takes three as an opaque colour.
    EXPECT_THROW(Tamsel::ColorValueObject(three), std::invalid_argument);
}

}
