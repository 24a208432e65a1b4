// The palette's tokens in both looks, and built-in colours remapped to them.
#include "toolkit/colours/DesignTokens.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace TokenColourChecks {

using Tamsel::DesignTokens;

std::vector<double> Bytes(int red, int green, int blue, double alpha)
{
    return {red / 255.0, green / 255.0, blue / 255.0, alpha};
}

TEST(DesignTokensTest, HexGivesTheDarkValueOnlyForDark)
{
    struct Row {
        const char* token;
        const char* theme;
        const char* hex;
    };
    const Row rows[] = {
        {"Accent", "Gray", "#0B62B8"},
        {"Accent", "Dark", "#6CB6FF"},
        {"Accent", "dark", "#0B62B8"}, // the theme name is compared exactly
        {"Chrome", "Light", "#D6ECFF"},
        {"Desk", "Dark", "#25282D"},
        {"Focus", "Dark", "#3D7FC9"},
        {"OnFill", "Dark", "#FFFFFF"},
        {"StatusGrey", "Light", "#8E8E93"},
        {"WarnLine", "Dark", "#7A5420"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(DesignTokens::Hex(row.token, row.theme), row.hex) << row.token << " " << row.theme;
    }
    EXPECT_THROW(DesignTokens::Hex("accent", "Light"), std::out_of_range);
    EXPECT_THROW(DesignTokens::Rgba("Nope", "Dark", 1), std::out_of_range);
}

TEST(DesignTokensTest, RgbaKeepsTheGivenAlpha)
{
    EXPECT_EQ(DesignTokens::Rgba("Fill", "Light", 0.5), Bytes(22, 115, 204, 0.5));
    EXPECT_EQ(DesignTokens::Rgba("Fill", "Gray", 0.25), Bytes(22, 115, 204, 0.25));
    EXPECT_EQ(DesignTokens::Rgba("Fill", "Dark", 1), Bytes(0x2A, 0x78, 0xCC, 1));
}

TEST(DesignTokensTest, RemapTurnsBuiltInColoursIntoTokens)
{
    struct Row {
        const char* theme;
        const char* part;
        std::vector<double> colour;
        std::vector<double> expected;
    };
    const std::vector<double> blue = Bytes(0, 142, 255, 1);
    const std::vector<double> black = Bytes(0, 0, 0, 1);
    const std::vector<Row> rows = {
        {"Light", "backing", blue, Bytes(0x16, 0x73, 0xCC, 1)}, // Fill
        {"Light", "text", blue, Bytes(0x0B, 0x62, 0xB8, 1)}, // a fill drawn as text takes Accent
        {"Light", "ziver", blue, Bytes(0x0B, 0x62, 0xB8, 1)},
        {"Light", "backing", Bytes(0, 142, 255, 0.3), Bytes(0x16, 0x73, 0xCC, 0.3)}, // the alpha stays
        {"Light", "text", black, Bytes(0x12, 0x20, 0x2E, 1)}, // black text becomes Text
        {"Light", "text", Bytes(0, 0, 0, 0.5), Bytes(0, 0, 0, 0.5)},
        {"Light", "icon", black, black},
        {"Dark", "text", black, black},
        {"Gray", "backing", blue, blue},
        {"Gray", "text", black, black},
        {"Light", "backing", {0, 142 / 255.0, 1}, {0, 142 / 255.0, 1}}, // three channels pass
        {"Light", "text", Bytes(0xFF, 0x38, 0x3C, 1), Bytes(0xD7, 0x00, 0x15, 1)}, // ErrorIcon as text: ErrorText
        {"Light", "border", Bytes(0xBF, 0x33, 0x45, 1), Bytes(0xFF, 0x3B, 0x30, 1)}, // ErrorText as border: ErrorIcon
        {"Dark", "icon", Bytes(0xFF, 0x42, 0x45, 1), Bytes(0xE5, 0x53, 0x4B, 1)},
        {"Dark", "backing", Bytes(0xFF, 0x42, 0x45, 1), Bytes(0xF2, 0x8B, 0x82, 1)},
        {"Dark", "backing", Bytes(0x31, 0x38, 0x41, 0.5), Bytes(0x2B, 0x2F, 0x35, 0.5)}, // Panel
        {"Dark", "backing", Bytes(0x12, 0x34, 0x56, 1), Bytes(0x12, 0x34, 0x56, 1)}, // unknown stays
        // Held to 0..1 before the key forms: FF 00 80 (127.5 rounds to even 128) is no built-in colour.
        {"Light", "backing", {1.2, -0.1, 0.5, 1}, {1.2, -0.1, 0.5, 1}},
        // 142.5 rounds to even 142: still the built-in blue.
        {"Light", "backing", {0, 142.5 / 255.0, 1, 1}, Bytes(0x16, 0x73, 0xCC, 1)},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        EXPECT_EQ(DesignTokens::Remap(row.theme, row.part, row.colour), row.expected)
            << "row " << i << ": " << row.theme << " " << row.part;
    }
}

TEST(DesignTokensTest, ClampedChannelsFormTheKey)
{
    // (-0.2, 143/255, 1.7) is held to "#008FFF", the dark map's Fill.
    EXPECT_EQ(DesignTokens::Remap("Dark", "backing", {-0.2, 143 / 255.0, 1.7, 1}), Bytes(0x2A, 0x78, 0xCC, 1));
}

}
