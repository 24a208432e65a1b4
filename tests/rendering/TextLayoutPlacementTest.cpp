// Placing laid-out lines: baselines, alignment and justification, the fallback font's metrics,
// synthetic bold and italic, clipping to the frame, decorations, the layout's limits, and layouts
// that only measure.
#include "TextLayoutTestSupport.h"

#include "core/json/Json.h"

#include FT_FREETYPE_H

#include <cmath>
#include <limits>
#include <optional>

namespace {

using namespace LayoutTests;

// Lays out short texts on the fixture's engine and checks the glyph records, line ends and paths
// that come back. Expected positions are mostly built from other calls on the same engine, such as
// Measure through Width, so they follow the font instead of fixed numbers. Lay gives each layout a
// fresh budget, size 10 and the element id "t1". Tests that need system fonts call UseSession
// before their first layout, since it replaces both the session and the engine pointer. The last
// test calls LayoutNow and Layout directly, because it compares two budgets and two path modes.
class TextLayoutPlacement : public LayoutTest {
protected:
    // Returns the Y of the first glyph in the list. The text must give at least one glyph, because
    // front() on an empty list is undefined. With the default frame at the origin and no vertical
    // alignment, the result is the ascent of the first line.
    float FirstBaseline(const std::string& text, const Json& element = Json::object(), Frame frame = {0, 0, 500, 500})
    {
        return Lay(text, frame, element).Glyphs->front().Y;
    }

    // Keeps the order of the layout's paths, which callers rely on when they index the result. The
    // pointers lead into the layout's own list, so the layout must outlive them.
    std::vector<const Tamsel::ScenePath*> PathsOfKind(const TextLayout& layout, const std::string& kind)
    {
        std::vector<const Tamsel::ScenePath*> paths;
        for (const auto& path : *layout.Paths) {
            if (path.Kind == kind) {
                paths.push_back(&path);
            }
        }
        return paths;
    }
};

TEST_F(TextLayoutPlacement, PlacesLinesByAscentLineHeightSpacingAndVerticalAlignment)
{
    // The frame starts away from the origin, so a layout that ignored the frame's offset would
    // fail here.
    const Frame frame{5, 7, 200, 100};
    const float top = FirstBaseline("Ab\nCd\nEf", Json::object(), frame);
    const float ascent = top - frame.y;
    EXPECT_GT(ascent, 9.0f);
    // Inter's text height is above 1.2 × the size, so it is the line height.
    const auto textHeight = static_cast<float>(engine->Measure("", 10, nullptr).height);
    // Guards the sums below: were the text height under 12, the lines would be 1.2 × 10 = 12 apart
    // and textHeight would no longer be the step between baselines.
    EXPECT_GT(textHeight, 12.0f);
    struct Row {
        std::string vertical;
        double lineSpacing;
        // Distance of the first baseline from where it lies in a top-aligned layout without
        // spacing.
        float expectedShift;
    };
    // Three lines take two steps from baseline to baseline plus the height of the last line.
    const float block = 2 * textHeight + textHeight;
    // Spacing goes between lines and not after the last one, so 3 pt makes the block 6 pt taller
    // and moves a bottom-aligned block up by 6.
    const float spacedBlock = 2 * (textHeight + 3) + textHeight;
    // An unknown alignment counts as top. Negative spacing is not clamped: with −20 the step must
    // be textHeight − 20, while the first baseline stays where it was.
    const Row rows[] = {
        {"top", 0, 0},
        {"unknown", 0, 0},
        {"middle", 0, (frame.height - block) / 2},
        {"bottom", 0, frame.height - block},
        {"bottom", 3, frame.height - spacedBlock},
        {"top", -20, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.vertical + " " + std::to_string(row.lineSpacing));
        const Json element{{"verticalAlignment", row.vertical}, {"lineSpacing", row.lineSpacing}};
        const auto layout = Lay("Ab\nCd\nEf", frame, element);
        const auto& glyphs = *layout.Glyphs;
        // Hard breaks leave no glyph record, so "Ab\nCd\nEf" gives six, and indices 0, 2 and 4
        // start the three lines. The assertion stops the test before those indices could run out
        // of range.
        ASSERT_EQ(glyphs.size(), 6u);
        EXPECT_NEAR(glyphs[0].Y, top + row.expectedShift, 1e-3);
        EXPECT_NEAR(glyphs[2].Y - glyphs[0].Y, textHeight + row.lineSpacing, 1e-3);
        EXPECT_NEAR(glyphs[4].Y - glyphs[2].Y, textHeight + row.lineSpacing, 1e-3);
        EXPECT_EQ(glyphs[0].X, frame.x);
    }
}

TEST_F(TextLayoutPlacement, LinesAreAtLeastOnePointTwoTimesTheSizeApart)
{
    // DejaVu Sans is shorter than 1.2 em from ascent to descent.
    const auto fonts = DejaVuFonts();
    // The fixture's own session has no system fonts, so without this one the element would resolve
    // to Inter.
    UseSession(MakeSession(fonts.Source()));
    const auto layout = Lay("a\nb", {0, 0, 100, 100}, Element("DejaVu Sans", "DejaVuSans"));
    ASSERT_EQ(layout.Glyphs->size(), 2u);
    EXPECT_NE(layout.Glyphs->front().FontHash, InterHash());
    // The minimum step applies: 1.2 × 10 = 12.
    EXPECT_NEAR((*layout.Glyphs)[1].Y - (*layout.Glyphs)[0].Y, 12.0, 1e-4);
}

TEST_F(TextLayoutPlacement, TheFallbackFontsMetricsCountWhenItDrawsARune)
{
    const float latin = FirstBaseline("ab");
    const float mixed = FirstBaseline("a中");
    // Y grows downwards, so a greater baseline means that the fallback font's larger ascent has
    // pushed the whole line down.
    EXPECT_GT(mixed, latin);
    const auto mixedLines = Lay("a中\nb", {0, 0, 500, 500}, Json::object());
    const auto latinLines = Lay("ab\nb", {0, 0, 500, 500}, Json::object());
    // The second line of both texts is the single glyph "b", so last minus first is the step
    // between the two baselines.
    const auto gap = [](const TextLayout& layout) { return layout.Glyphs->back().Y - layout.Glyphs->front().Y; };
    EXPECT_GT(gap(mixedLines), gap(latinLines));
    EXPECT_EQ(mixedLines.Glyphs->at(1).FontHash, CjkHash());
    // A hard break is not drawn, so it does not bring the fallback font's metrics in.
    EXPECT_EQ(FirstBaseline("ab\nb"), latin);
    EXPECT_EQ(FirstBaseline("ab\r\n"), latin);
}

TEST_F(TextLayoutPlacement, JustifySpreadsOnlySoftLines)
{
    const std::string text = "aa bb cc dd\nee ff";
    // One point wider than the first three words with their trailing space, which leaves no room
    // for "dd" and one point to spread.
    const float width = Width("aa bb cc ") + 1;
    const auto layout = Lay(text, {0, 0, width, 500}, Json{{"horizontalAlignment", "justify"}});
    // Ends are offsets into the whole text. The soft line includes its trailing space (9), the
    // second stops before the line break (11), and the last ends with the text (17).
    EXPECT_EQ(LineEnds(layout), (std::vector<std::int32_t>{9, 11, 17}));
    const auto& glyphs = *layout.Glyphs;
    // The soft line "aa bb cc " has three spaces, its own trailing one included.
    const float extra = (width - Width("aa bb cc ")) / 3;
    EXPECT_NEAR(glyphs[3].X, Width("aa ") + extra, 1e-4);
    EXPECT_NEAR(glyphs[6].X, Width("aa bb ") + 2 * extra, 1e-4);
    // "dd" ends at a hard break and "ee ff" is the last line: both stay left-aligned.
    EXPECT_EQ(glyphs[9].X, 0.0f);
    EXPECT_EQ(glyphs[11].X, 0.0f);
    EXPECT_NEAR(glyphs[14].X, Width("ee "), 1e-4);
}

TEST_F(TextLayoutPlacement, KerningWidensTheGapsBetweenClusters)
{
    const auto plain = Lay("abc", {0, 0, 500, 100}, Json::object());
    const auto kerned = Lay("abc", {0, 0, 500, 100}, Json{{"kerningPt", 2}});
    // The shift adds up along the line: 2 pt before "b" and 4 pt before "c". The recorded advance
    // stays the font's own, so kerning shows in X alone.
    EXPECT_NEAR((*kerned.Glyphs)[1].X, (*plain.Glyphs)[1].X + 2, 1e-4);
    EXPECT_NEAR((*kerned.Glyphs)[2].X, (*plain.Glyphs)[2].X + 4, 1e-4);
    EXPECT_EQ((*kerned.Glyphs)[2].AdvanceX, (*plain.Glyphs)[2].AdvanceX);
}

TEST_F(TextLayoutPlacement, GlyphPathsAreClippedToTheFrame)
{
    // At 10 pt the baseline lies 9.69 pt down; "H" reaches about 7.3 pt above it.
    const auto layout = Lay("H", {0, 0, 100, 5}, Json::object());
    ASSERT_EQ(layout.Paths->size(), 1u);
    const auto& path = layout.Paths->front();
    EXPECT_EQ(path.ElementId, "t1");
    EXPECT_EQ(path.Kind, "glyph");
    EXPECT_EQ(path.StrokeWidth, 0.0f);
    EXPECT_FALSE(path.Color);
    EXPECT_TRUE(path.EvenOdd);
    const auto bounds = Bounds(path);
    // The outline would run from about 2.4 down to 9.69, and the frame cuts it at 5. The top stays
    // below 1, so that edge is untouched.
    EXPECT_NEAR(bounds.bottom, 5.0f, 1e-4);
    EXPECT_GT(bounds.top, 1.0f);
    EXPECT_GT(Bounds(Lay("H", {0, 0, 100, 100}, Json::object()).Paths->front()).bottom, 9.0f);
    // Entirely outside: no outline, but the glyph is still recorded.
    const auto outside = Lay("H", {0, 0, 100, 1}, Json::object());
    EXPECT_TRUE(outside.Paths->empty());
    EXPECT_EQ(outside.Glyphs->size(), 1u);
}

TEST_F(TextLayoutPlacement, SyntheticBoldAndItalicApplyToUprightRegularFaces)
{
    const Frame frame{0, 0, 100, 100};
    const auto regular = Bounds(Lay("l", frame, Json::object()).Paths->front());
    const auto bold = Bounds(Lay("l", frame, Json{{"bold", true}}).Paths->front());
    const auto italic = Bounds(Lay("l", frame, Json{{"italic", true}}).Paths->front());
    // Emboldening widens the outline by a twenty-fourth of the size.
    EXPECT_NEAR(bold.Width() - regular.Width(), 10.0f / 24, 0.02);
    // The skew of 0.2 moves the top of the stem to the right by a fifth of its height.
    EXPECT_NEAR(italic.right - regular.right, 0.2f * (9.6875f - regular.top), 0.05);
    EXPECT_NEAR(italic.left - regular.left, 0.2f * (9.6875f - regular.bottom), 0.05);
}

TEST_F(TextLayoutPlacement, StyledSystemFacesAreNotStyledAgain)
{
    const auto fonts = DejaVuFonts();
    UseSession(MakeSession(fonts.Source()));
    const Frame frame{0, 0, 100, 100};
    auto bold = Element("DejaVu Sans", "DejaVuSans");
    bold["bold"] = true;
    auto italic = Element("DejaVu Sans", "DejaVuSans");
    italic["italic"] = true;
    // Asking for bold on the regular face must select the real bold face. Equal outlines then show
    // that no emboldening was added on top, as it would have widened the stems.
    const auto asBold = Lay("lH", frame, bold);
    const auto boldFace = Lay("lH", frame, Element("DejaVu Sans", "DejaVuSans-Bold"));
    EXPECT_EQ(asBold.Glyphs->front().FontHash, boldFace.Glyphs->front().FontHash);
    EXPECT_EQ(*asBold.Paths, *boldFace.Paths);
    const auto asItalic = Lay("lH", frame, italic);
    const auto obliqueFace = Lay("lH", frame, Element("DejaVu Sans", "DejaVuSans-Oblique"));
    EXPECT_EQ(*asItalic.Paths, *obliqueFace.Paths);
    // The fallback font of the same layout is still styled.
    const auto cjk = Bounds(Lay("中", frame, bold).Paths->front());
    const auto plainCjk = Bounds(Lay("中", frame, Element("DejaVu Sans", "DejaVuSans")).Paths->front());
    EXPECT_GT(cjk.Width(), plainCjk.Width());
}

TEST_F(TextLayoutPlacement, UnderlineAndStrikethroughSpanTheLine)
{
    const Frame frame{3, 2, 200, 100};
    const Json element{{"underline", true}, {"strikethrough", true}, {"horizontalAlignment", "center"}};
    const auto layout = Lay("Hi\n\nyo", frame, element);
    const auto decorations = PathsOfKind(layout, "decoration");
    // Two lines with glyphs; the empty line has no span.
    ASSERT_EQ(decorations.size(), 4u);
    // Each line's glyphs come before its decorations.
    EXPECT_EQ((*layout.Paths)[2].Kind, "decoration");
    EXPECT_EQ((*layout.Paths)[3].Kind, "decoration");
    const auto& glyphs = *layout.Glyphs;
    const float baseline = glyphs[0].Y;
    const float start = glyphs[0].X;
    EXPECT_NEAR(start, frame.x + (frame.width - Width("Hi")) / 2, 1e-4);

    // The drawing library's reading of Inter: the post table's underline, centred on its
    // thickness, and the OS/2 table's strikeout.
    FT_Short underlinePosition = 0, underlineThickness = 0, unitsPerEm = 0;
    {
        const auto access = engine->DefaultFont().Typeface();
        underlinePosition = access.Face()->underline_position;
        underlineThickness = access.Face()->underline_thickness;
        unitsPerEm = static_cast<FT_Short>(access.Face()->units_per_EM);
    }
    // Turns font units into points at size 10.
    const float scale = 10.0f / unitsPerEm;
    const auto underline = Bounds(*decorations[0]);
    // Font units count upwards and layout Y downwards, hence the subtraction. With a position of
    // −100, a thickness of 50 and 1000 units per em, the top lies (100 − 25) × 0.01 = 0.75 pt
    // below the baseline. The halving is an integer division, so an odd thickness loses half a
    // unit.
    EXPECT_NEAR(underline.top, baseline - (underlinePosition + underlineThickness / 2) * scale, 1e-4);
    EXPECT_NEAR(underline.Height(), underlineThickness * scale, 1e-4);
    EXPECT_NEAR(underline.left, start, 1e-4);
    EXPECT_NEAR(underline.right, glyphs[1].X + glyphs[1].AdvanceX, 1e-4);
    const auto strikeout = Bounds(*decorations[1]);
    EXPECT_LT(strikeout.bottom, baseline);
    EXPECT_GT(strikeout.top, baseline - 7);
    for (const auto* decoration : decorations) {
        EXPECT_EQ(decoration->ElementId, "t1");
        EXPECT_FALSE(decoration->EvenOdd);
        EXPECT_FALSE(decoration->Color);
        EXPECT_EQ(decoration->StrokeWidth, 0.0f);
    }
    EXPECT_GT(Bounds(*decorations[2]).top, underline.top);

    // A line running past the frame is underlined only inside it.
    const auto clipped = Lay("Hello world", {0, 0, 20, 100}, Json{{"underline", true}, {"wraps", false}});
    const auto clippedLine = PathsOfKind(clipped, "decoration");
    ASSERT_EQ(clippedLine.size(), 1u);
    EXPECT_EQ(Bounds(*clippedLine[0]).right, 20.0f);
}

TEST_F(TextLayoutPlacement, EnforcesTheGlyphLimit)
{
    ChargeLog budget;
    // A limit above 100,000 is itself refused, even for an empty text.
    EXPECT_EQ(CodeAndFieldOf([&] { engine->LayoutNow("t1", "", {0, 0, 10, 10}, 100'001, budget, 10, nullptr); }),
              "GLYPH_LIMIT|");
    EXPECT_EQ(Lay("abc", {0, 0, 100, 100}, Json::object(), 10, 3).Glyphs->size(), 3u);
    EXPECT_EQ(CodeAndFieldOf([&] { Lay("abc", {0, 0, 100, 100}, Json::object(), 10, 2); }), "GLYPH_LIMIT|");
    EXPECT_EQ(CodeAndFieldOf([&] { Lay("a", {0, 0, 100, 100}, Json::object(), 10, 0); }), "GLYPH_LIMIT|");
    // The limit is compared with the glyphs produced, so an empty text passes even with −1.
    EXPECT_EQ(Lay("", {0, 0, 100, 100}, Json::object(), 10, -1).Glyphs->size(), 0u);
    // The largest limit holds that many glyphs: the frame is empty, so no outline is clipped.
    const std::string longest(100'000, 'i');
    EXPECT_EQ(Lay(longest, {0, 0, 0, 0}, Json{{"wraps", false}}).Glyphs->size(), 100'000u);
}

TEST_F(TextLayoutPlacement, RefusesNumbersThatAreNotFiniteFloats)
{
    const float infinity = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        Frame frame;
        float size;
    };
    // In the third row each number fits a float, but top plus height is 6e38, beyond the largest
    // float of about 3.4e38. The last size is finite too, yet 1.2 × 3e38 = 3.6e38 is not a float
    // any more.
    const Row rows[] = {
        {{infinity, 0, 10, 10}, 10},
        {{0, 0, nan, 10}, 10},
        {{0, 3e38f, 10, 3e38f}, 10},
        {{0, 0, 10, 10}, nan},
        {{0, 0, 10, 10}, 3e38f},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(CodeAndFieldOf([&] { Lay("a", row.frame, Json::object(), row.size); }), "RENDER_NUMBER_RANGE|");
    }
}

TEST_F(TextLayoutPlacement, ReportsMissingGlyphsAtTheirOffsetInTheShapedLine)
{
    // Each line between hard breaks is shaped by itself, so the tab counts as offset 1 of "a\tb"
    // and not as offset 3 of the whole text.
    EXPECT_EQ(CodeAndFieldOf([&] { Lay("x\na\tb", {0, 0, 100, 100}, Json::object()); }), "MISSING_GLYPH|offset 1");
    EXPECT_EQ(CodeAndFieldOf([&] { Lay("ab\U0001F600", {0, 0, 100, 100}, Json{{"wraps", false}}); }),
              "MISSING_GLYPH|offset 2");
    // A number written as a string is refused, not converted.
    EXPECT_EQ(CodeAndFieldOf([&] { Lay("ab", {0, 0, 100, 100}, Json{{"lineSpacing", "1"}}); }),
              "INVALID_NUMBER|lineSpacing");
}

TEST_F(TextLayoutPlacement, AMeasuringLayoutPlacesFailsAndChargesAsTheDrawnOne)
{
    using Paths = TextEngine::LayoutPaths;
    struct Row {
        std::string text;
        Frame frame;
        Json element;
        // Charges taken before the budget refuses one; none: never refuse.
        std::optional<std::size_t> refuseAfter;
    };
    const Json decorated{{"underline", true}, {"strikethrough", true}, {"horizontalAlignment", "justify"}};
    const Json styled{{"bold", true}, {"italic", true}, {"kerningPt", 0.4}, {"verticalAlignment", "bottom"}};
    const Row rows[] = {
        {"Молоко «Деревенское» 3,2 % № 17", {1.5f, 2, 60, 30}, decorated, std::nullopt},
        {"Сметана 20 %\nТворог 5 %", {0, 0, 25, 12}, styled, std::nullopt},
        // Glyphs past the frame on every side, and one the fallback font draws.
        {"Кефир 早 1 л", {-3, -4, 18, 6}, Json{{"wraps", false}, {"horizontalAlignment", "center"}}, std::nullopt},
        {"", {0, 0, 10, 10}, decorated, std::nullopt},
        {"Ряженка 4 %", {0, 0, 40, 20}, decorated, 5},
        {"Ряженка 4 %", {0, 0, 40, 20}, decorated, 0},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        const Row& row = rows[i];
        // Both modes get the same refusal point but separate logs, since a ChargeLog keeps adding
        // to its list.
        const auto lay = [&](Paths paths, ChargeLog& budget) {
            budget.refuseAfter = row.refuseAfter;
            return engine->LayoutNow("t1", row.text, row.frame, 100'000, budget, 9, &row.element, paths);
        };
        ChargeLog drawnBudget;
        ChargeLog measuringBudget;
        if (row.refuseAfter) {
            EXPECT_EQ(CodeAndFieldOf([&] { lay(Paths::None, measuringBudget); }),
                      CodeAndFieldOf([&] { lay(Paths::Drawn, drawnBudget); }));
        } else {
            const auto drawn = lay(Paths::Drawn, drawnBudget);
            const auto measured = lay(Paths::None, measuringBudget);
            EXPECT_EQ(*measured.Glyphs, *drawn.Glyphs);
            EXPECT_EQ(*measured.LineEnds, *drawn.LineEnds);
            EXPECT_TRUE(measured.Paths->empty());
        }
        // Holds for refused layouts as well: the refused charge is not logged, so both logs end
        // with the last one accepted and must agree in order and amount up to there.
        EXPECT_EQ(measuringBudget.charges, drawnBudget.charges);
    }
    // The cache keeps the two apart.
    ChargeLog budget;
    const auto drawn = engine->Layout("t1", "Кефир", {0, 0, 40, 20}, 100'000, &budget, 9, nullptr);
    // Differs from the call above in the path mode alone. If the cache ignored the mode, this call
    // would get the drawn layout with its outlines. The count of 2 also shows that the LayoutNow
    // calls above left nothing in the cache.
    const auto measured = engine->Layout("t1", "Кефир", {0, 0, 40, 20}, 100'000, &budget, 9, nullptr, Paths::None);
    EXPECT_FALSE(drawn.Paths->empty());
    EXPECT_TRUE(measured.Paths->empty());
    EXPECT_EQ(engine->LayoutCacheCount(), 2u);
}

}
