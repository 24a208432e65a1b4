// The natural frame size of a text: lines measured on one line, wrapped at the widest width.
#include "TextFitTestSupport.h"

#include <cmath>

namespace {

using namespace FitTests;

using TextFitSize = FitTest;

TEST_F(TextFitSize, WidthAndHeightOfLinesAndRows)
{
    const double size = 10;
    const double hg = LineHeightMM(size);
    // Inter's line is taller than 1.2 em at any size, so the pitch is the line's own height.
    const double pitch = hg;
    // Kept unrounded, because the expected widths add the 0.6 mm margin first and round the sum
    // once.
    const double latin = WidthMM(Latin, size);
    const double widest = WidthMM("bb", size);
    struct Case {
        const char* name;
        std::string text;
        // The limit applies to the whole frame, margin included; the rows that give 10000 mm never
        // reach it.
        double widestMM;
        double width;
        double height;
    };
    // The expected row count is the text's width divided by the limit less 0.6 mm, rounded up, and
    // each row after the first adds one pitch. A limit of latin / 3 + 0.61 leaves a hundredth more
    // than a third, so three rows are enough. At 0.5 mm nothing is left after the margin, so 1 mm
    // is used and the frame becomes 1.6 mm wide. The text with mixed breaks has four rows, the
    // last one empty, hence three pitches.
    const Case cases[] = {
        {"empty text", "", 10000, 1, Hundredths(hg + 0.3)},
        {"one line", Latin, 10000, Hundredths(latin + 0.6), Hundredths(hg + 0.3)},
        {"one line exactly at the widest width", Latin, latin + 0.6, Hundredths(latin + 0.6), Hundredths(hg + 0.3)},
        {"wrapped onto two rows", Latin, latin / 2 + 0.61, Hundredths(latin / 2 + 0.61),
         Hundredths(pitch + hg + 0.3)},
        {"wrapped onto three rows", Latin, latin / 3 + 0.61, Hundredths(latin / 3 + 0.61),
         Hundredths(2 * pitch + hg + 0.3)},
        {"every kind of line break, empty lines kept", "a\r\nbb\rb\n", 10000, Hundredths(widest + 0.6),
         Hundredths(3 * pitch + hg + 0.3)},
        {"a widest width below the margin wraps at 1 mm", Latin, 0.5, 1.6,
         Hundredths((std::ceil(latin - 1e-9) - 1) * pitch + hg + 0.3)},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const auto natural = TextFit::Size(shaper, TextElement(row.text, 5, 5, size), row.text, row.widestMM);
        EXPECT_DOUBLE_EQ(natural.width, row.width);
        EXPECT_DOUBLE_EQ(natural.height, row.height);
    }
}

TEST_F(TextFitSize, NeverBelowOneMillimetre)
{
    // At 1 pt a line is about 0.43 mm tall, so even with the 0.3 mm margin the height would stay
    // under 1 mm.
    const auto natural = TextFit::Size(shaper, TextElement("", 5, 5, 1), "", 10000);
    EXPECT_EQ(natural.width, 1);
    EXPECT_EQ(natural.height, 1);
}

TEST_F(TextFitSize, CyrillicAndChineseTextsWithTheShippedFonts)
{
    const auto cyrillic = TextFit::Size(shaper, TextElement(Cyrillic, 5, 5), Cyrillic, 10000);
    EXPECT_DOUBLE_EQ(cyrillic.width, Hundredths(WidthMM(Cyrillic, 10) + 0.6));
    // Inter has no ideographs: the fallback font draws them, each one em wide.
    const auto chinese = TextFit::Size(shaper, TextElement(Chinese, 5, 5), Chinese, 10000);
    // Four ems of 10 pt are about 14.11 mm, or 14.71 mm with the margin; the tolerance covers the
    // rounding to hundredths.
    EXPECT_NEAR(chinese.width, 4 * 10 * FitUnits::MMPerPoint + 0.6, 0.011);
    // The row keeps the height of Inter's own line although the fallback font draws the glyphs.
    EXPECT_DOUBLE_EQ(chinese.height, Hundredths(LineHeightMM(10) + 0.3));
}

TEST_F(TextFitSize, TheElementsSpacingAndKerningCount)
{
    const std::string text = "ab\ncd";
    auto spaced = TextElement(text, 5, 5);
    spaced["lineSpacing"] = 2.0;
    spaced["kerningPt"] = 1.0;
    // Subtracting two natural sizes cancels the margins. Each size is rounded to hundredths, so
    // the difference can be off by up to 0.01 mm.
    const auto plain = TextFit::Size(shaper, TextElement(text, 5, 5), text, 10000);
    const auto natural = TextFit::Size(shaper, spaced, text, 10000);
    // One line spacing between the two rows; one kerning between the two glyphs of a line.
    EXPECT_NEAR(natural.height - plain.height, 2 * FitUnits::MMPerPoint, 0.011);
    EXPECT_NEAR(natural.width - plain.width, 1 * FitUnits::MMPerPoint, 0.011);
    // An explicit null counts as no spacing, unlike a mistyped value, which fails.
    spaced["lineSpacing"] = nullptr;
    EXPECT_DOUBLE_EQ(TextFit::Size(shaper, spaced, text, 10000).height, plain.height);
}

TEST_F(TextFitSize, FailuresPassThrough)
{
    auto noSize = TextElement("a", 5, 5);
    noSize.erase("fontSizePt");
    auto mistypedSpacing = TextElement("a", 5, 5);
    mistypedSpacing["lineSpacing"] = "2";
    EXPECT_EQ(CodeAndFieldOf([&] { TextFit::Size(shaper, noSize, "a", 10); }), "INVALID_NUMBER|fontSizePt");
    EXPECT_EQ(CodeAndFieldOf([&] { TextFit::Size(shaper, mistypedSpacing, "a", 10); }), "INVALID_NUMBER|lineSpacing");
    // The text argument is measured, not the element's empty text. The offset counts within the
    // line: the hieroglyph follows the "a" of the second line, so it is 1, where counting from the
    // start of the text would give 3.
    EXPECT_EQ(CodeAndFieldOf([&] { TextFit::Size(shaper, TextElement("", 5, 5), "x\na" + Undrawable, 10); }),
              "MISSING_GLYPH|offset 1");
}

}
