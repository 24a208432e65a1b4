// The canvas status line: lengths in the window's units, the zoom's rounding and the plural word.
#include "appcore/shell/CanvasStatusText.h"

#include <gtest/gtest.h>

namespace {

using Tamsel::CanvasStatusText;

TEST(CanvasStatusTextTest, LengthsShowInTheUnitsWithAtMostFourDecimals)
{
    struct Case {
        double widthMM;
        const char* units;
        const char* shown;
    };
    // Trailing zeros and a bare comma are dropped, so 58 mm gives 5,8 cm and 40 mm gives 4; 40 /
    // 25.4 = 1.57480… is cut to 1,5748. An unrecognised unit falls back to millimetres.
    const Case cases[] = {
        {58, "mm", "58 × 40 мм"},
        {58, "cm", "5,8 × 4 см"},
        {25.4, "in", "1 × 1,5748 дюйм"},
        {33.33333, "mm", "33,3333 × 40 мм"},
        {0.33333, "unknown", "0,3333 × 40 мм"},
    };
    for (const Case& row : cases) {
        const std::string text = CanvasStatusText(row.widthMM, 40, row.units, 1, 3);
        EXPECT_TRUE(text.starts_with(row.shown)) << text;
    }
}

TEST(CanvasStatusTextTest, ZoomRoundsHalvesToEven)
{
    EXPECT_EQ(CanvasStatusText(58, 40, "mm", 1.5, 3), "58 × 40 мм · 150% · 3 объекта");
    // 12.5 and 37.5 are exact in binary, so both are true ties: rounding half up would give 13
    // here, and truncating would give 37 below.
    EXPECT_EQ(CanvasStatusText(58, 40, "mm", 0.125, 3), "58 × 40 мм · 12% · 3 объекта");
    EXPECT_EQ(CanvasStatusText(58, 40, "mm", 0.375, 3), "58 × 40 мм · 38% · 3 объекта");
}

TEST(CanvasStatusTextTest, TheCountTakesItsPluralWord)
{
    // 11 and 112 take the word of 5 despite their last digit, while 21 follows 1.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0 объектов"}, {1, "1 объект"}, {2, "2 объекта"}, {5, "5 объектов"},
        {11, "11 объектов"}, {21, "21 объект"}, {112, "112 объектов"},
    };
    for (const auto& [count, ending] : cases) {
        // The separator pins the whole number; without it "1 объект" would also match "21 объект".
        EXPECT_TRUE(CanvasStatusText(58, 40, "mm", 1, count).ends_with(std::string(" · ") + ending)) << count;
    }
}

}
