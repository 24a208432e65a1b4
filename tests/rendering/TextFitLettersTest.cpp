// Shown texts, their visible letters, and texts cut by their frame or running past the label.
#include "TextFitTestSupport.h"

#include "core/measures/Units.h"
#include "rendering/scene/model/GlyphRecord.h"

#include <vector>

namespace {

using namespace FitTests;

TEST(TextFitShown, OnlyVisibleTextsWithMoreThanWhiteSpace)
{
    struct Case {
        const char* name;
        Json element;
        bool shown;
    };
    // Each variant differs from the plain text in one respect, so its row shows the effect of that
    // member alone.
    auto hidden = TextElement("Цена", 30, 10);
    hidden["hidden"] = true;
    auto notHidden = TextElement("Цена", 30, 10);
    notHidden["hidden"] = false;
    auto barcode = TextElement("4600000000003", 30, 10);
    // The text stays filled in, so the kind alone decides that this element is not shown.
    barcode["kind"] = "ean13";
    const Case cases[] = {
        {"plain text", TextElement("Цена", 30, 10), true},
        {"hidden false", notHidden, true},
        {"hidden", hidden, false},
        {"empty", TextElement("", 30, 10), false},
        {"spaces, tab and line breaks", TextElement(" \t\r\n ", 30, 10), false},
        {"no-break and ideographic spaces", TextElement("\u00A0\u3000\u2009", 30, 10), false},
        {"a letter among spaces", TextElement("\u3000 я \n", 30, 10), true},
        {"not a text", barcode, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TextFit::Shown(row.element), row.shown);
    }
}

TEST(TextFitShown, MissingOrMistypedMembersFail)
{
    // A missing or mistyped member is an error and not a text that is simply not shown. The two
    // codes tell an absent string from one of the wrong type.
    EXPECT_EQ(CodeAndFieldOf([] { TextFit::Shown(Json{{"text", "a"}}); }), "MISSING_STRING|kind");
    EXPECT_EQ(CodeAndFieldOf([] { TextFit::Shown(Json{{"kind", "text"}, {"text", 5}}); }), "INVALID_STRING|text");
}

using TextFitLetters = FitTest;

TEST_F(TextFitLetters, LeaveOutWhiteSpaceAndPlaceTheFrameAtThePoint)
{
    // The offsets are a = 0, space = 1, b = 2, line break = 3 and c = 4. Dropping the white space
    // leaves 0, 2 and 4: the clusters still point into the original text and are not renumbered.
    const auto element = TextElement("a b\nc", 50, 20);
    const auto atOrigin = TextFit::Letters(element, shaper, 0, 0);
    const auto moved = TextFit::Letters(element, shaper, 100, 50);
    ASSERT_TRUE(atOrigin && moved);
    std::vector<std::uint32_t> clusters;
    for (const auto& glyph : *atOrigin) {
        clusters.push_back(glyph.Cluster);
    }
    EXPECT_EQ(clusters, (std::vector<std::uint32_t>{0, 2, 4}));
    // Equal lengths are asserted first because the loop indexes both lists with the same number.
    ASSERT_EQ(moved->size(), atOrigin->size());
    for (std::size_t index = 0; index < moved->size(); ++index) {
        // Moving the frame shifts each letter by exactly that distance and changes nothing in the
        // layout.
        EXPECT_FLOAT_EQ((*moved)[index].X, (*atOrigin)[index].X + 100);
        EXPECT_FLOAT_EQ((*moved)[index].Y, (*atOrigin)[index].Y + 50);
    }
    // The second line lies below the first.
    EXPECT_GT((*atOrigin)[2].Y, (*atOrigin)[0].Y);
}

TEST_F(TextFitLetters, NoneWhenTheLayoutRefusesTheText)
{
    auto undrawable = TextElement("a" + Undrawable, 50, 20);
    // 1e39 mm is beyond the float range in points.
    auto hugeFrame = TextElement("a", 1e39, 20);
    auto hugeFont = TextElement("a", 50, 20, 1e39);
    auto mistypedFlag = TextElement("a", 50, 20);
    // Wrong types in these optional members make the layout refuse the text, unlike the required
    // members in the next test, whose errors reach the caller.
    mistypedFlag["bold"] = 1;
    auto mistypedSpacing = TextElement("a", 50, 20);
    mistypedSpacing["lineSpacing"] = "2";
    for (const auto& element : {undrawable, hugeFrame, hugeFont, mistypedFlag, mistypedSpacing}) {
        SCOPED_TRACE(element.dump());
        // A refused text has no letters, counts as cut and is never past the edge. It is therefore
        // still reported, and under one heading only.
        EXPECT_FALSE(TextFit::Letters(element, shaper, 0, 0).has_value());
        EXPECT_TRUE(TextFit::Cut(element, shaper));
        // The frame is far larger than this label, so the answer comes from the refusal and not
        // from the geometry.
        EXPECT_FALSE(TextFit::PastEdge(element, Json{{"widthMM", 5}, {"heightMM", 5}}, shaper));
    }
}

TEST_F(TextFitLetters, RequiredMembersStillFail)
{
    auto noSize = TextElement("a", 50, 20);
    noSize.erase("fontSizePt");
    // A missing font size is not treated as a refusal by the layout: both calls throw and name the
    // member.
    EXPECT_EQ(CodeAndFieldOf([&] { TextFit::Letters(noSize, shaper, 0, 0); }), "INVALID_NUMBER|fontSizePt");
    EXPECT_EQ(CodeAndFieldOf([&] { TextFit::Cut(noSize, shaper); }), "INVALID_NUMBER|fontSizePt");
}

// Every glyph of the element's text as scene construction lays it out: under its id, in its frame
// at (0, 0) with outlines, sizes read in double precision.
class TextFitLaidOut : public FitTest {
protected:
    // Produces the glyphs for the overloads that take a finished layout, so the tests can hold
    // them against the overloads that lay out the text themselves. The list is returned by value
    // because the layout is local to this method.
    std::vector<Tamsel::GlyphRecord> AsTheSceneLaysItOut(const Json& element)
    {
        // The product is formed in double precision and narrowed once at the end. Narrowing the
        // millimetres first could round differently from the scene and move a letter across a
        // limit.
        const auto points = [](double mm) { return static_cast<float>(mm * Orvane::Core::PointsPerMM); };
        const auto layout = shaper.Engine().Layout("e1", element["text"].get<std::string>(),
            {0, 0, points(element["widthMM"].get<double>()), points(element["heightMM"].get<double>())},
            Orvane::Rendering::TextEngine::GlyphLimitMaximum, nullptr, element["fontSizePt"].get<float>(), &element);
        return *layout.Glyphs;
    }
};

using TextFitCut = TextFitLaidOut;

TEST_F(TextFitCut, TextsThatFitAndTextsThatDoNot)
{
    struct Case {
        const char* name;
        Json element;
        bool cut;
    };
    // The frame is 20 mm high, so height cannot be the cause: if this text is cut, it is at the
    // right edge.
    auto noWrap = TextElement(Latin + " " + Latin, 15, 20);
    noWrap["wraps"] = false;
    // Pairs of rows change one dimension at a time. The doubled Chinese text is 10 mm wide in both
    // of its rows, is cut at a height of 5 and fits at 20.
    const Case cases[] = {
        {"Latin in a roomy frame", TextElement(Latin, 50, 10), false},
        {"Cyrillic in a roomy frame", TextElement(Cyrillic, 50, 10), false},
        {"Chinese in a roomy frame", TextElement(Chinese, 50, 10), false},
        {"Latin wrapped onto lines the frame is too short for", TextElement(Latin + " " + Latin, 15, 5), true},
        {"Cyrillic wrapped onto lines the frame is too short for", TextElement(Cyrillic + " " + Cyrillic, 12, 5), true},
        {"Chinese wrapped between characters onto a second line", TextElement(Chinese + Chinese, 10, 5), true},
        {"Chinese wrapped in a frame tall enough", TextElement(Chinese + Chinese, 10, 20), false},
        {"a line that does not wrap runs past the right edge", noWrap, true},
        {"a frame lower than the first baseline", TextElement(Latin, 50, 2), true},
        {"a word wider than the frame is broken between letters", TextElement("Срокгодности", 5, 4), true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TextFit::Cut(row.element, shaper), row.cut);
        // Both overloads must agree, whether Cut does the layout or is handed the glyphs of a
        // scene.
        EXPECT_EQ(TextFit::Cut(row.element, AsTheSceneLaysItOut(row.element)), row.cut) << "over a scene's layout";
    }
}

TEST_F(TextFitCut, LettersMayReachHalfAPointPastTheFrame)
{
    // Without wrapping, the line keeps its width in any frame; the tolerance alone decides.
    auto element = TextElement(Cyrillic, 100, 20);
    element["wraps"] = false;
    // The limits are measured from the laid-out letters, so the cases hold without fixed numbers
    // for the font.
    const auto letters = TextFit::Letters(element, shaper, 0, 0);
    ASSERT_TRUE(letters);
    const auto& last = letters->back();
    // The right end of the line is the start of the last letter plus its advance, not the edge of
    // its drawn shape.
    const double right = last.X + last.AdvanceX;
    const double baseline = letters->front().Y;
    struct Case {
        const char* name;
        double widthPt;
        double heightPt;
        bool cut;
    };
    // The values 0.4 and 0.6 lie on either side of the half-point tolerance. Each row tightens one
    // side and leaves the other roomy: one point more than the line in width, or the full 20 mm in
    // height.
    const Case cases[] = {
        {"right edge 0.4 pt short", right - 0.4, 20 / FitUnits::MMPerPoint, false},
        {"right edge 0.6 pt short", right - 0.6, 20 / FitUnits::MMPerPoint, true},
        {"bottom 0.4 pt above the baseline", right + 1, baseline - 0.4, false},
        {"bottom 0.6 pt above the baseline", right + 1, baseline - 0.6, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Element sizes are in millimetres, so the points are converted back. The 0.1 pt distance
        // from the tolerance leaves room for rounding on the way.
        element["widthMM"] = row.widthPt * FitUnits::MMPerPoint;
        element["heightMM"] = row.heightPt * FitUnits::MMPerPoint;
        EXPECT_EQ(TextFit::Cut(element, shaper), row.cut);
    }
}

TEST_F(TextFitCut, HiddenAndBlankTextsAreNeverCut)
{
    // Three words in a frame of 1 by 1 mm would be cut if the text were shown, so only the hidden
    // flag can make the answer false.
    auto hidden = TextElement(Latin + Latin + Latin, 1, 1);
    hidden["hidden"] = true;
    EXPECT_FALSE(TextFit::Cut(hidden, shaper));
    // Handing over glyphs does not bypass the flag: this overload has to look at the element as
    // well.
    EXPECT_FALSE(TextFit::Cut(hidden, AsTheSceneLaysItOut(hidden)));
    // Not even laid out: an undrawable blank would otherwise count as cut.
    EXPECT_FALSE(TextFit::Cut(TextElement(" \u3000 ", 0.1, 0.1), shaper));
}

using TextFitPastEdge = TextFitLaidOut;

TEST_F(TextFitPastEdge, LettersInsideTheFrameButOutsideTheLabel)
{
    // The text is about 39 mm long.
    const Json label{{"widthMM", 60}, {"heightMM", 20}};
    struct Case {
        const char* name;
        double xMM;
        double yMM;
        double widthMM;
        bool pastEdge;
    };
    // With about 39 mm of text and a label 60 mm wide, a start at 35 ends near 74, past the edge.
    // The 80 mm frame starting at 2 ends at 82, but its letters stop near 41, so the frame alone
    // does not count.
    const Case cases[] = {
        {"inside the label", 2, 2, 30, false},
        {"letters past the right edge", 35, 2, 50, true},
        {"letters left of the label", -5, 2, 30, true},
        {"baseline below the label", 2, 17, 30, true},
        {"frame past the edge, letters inside it", 2, 2, 80, false},
        // The frame clips the letters that would cross the edge; what remains lies inside the label.
        {"frame ends at the edge, letters clipped by it", 50, 2, 10, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        auto element = TextElement(Latin + " " + Latin, row.widthMM, 8);
        // Keeps the text on one line, so its length does not depend on the width of the frame in
        // each row.
        element["wraps"] = false;
        element["xMM"] = row.xMM;
        element["yMM"] = row.yMM;
        EXPECT_EQ(TextFit::PastEdge(element, label, shaper), row.pastEdge);
        // The scene's glyphs stand in the frame at (0, 0): moved to where the frame is.
        EXPECT_EQ(TextFit::PastEdge(element, label, AsTheSceneLaysItOut(element)), row.pastEdge) << "over a scene's layout";
    }
}

TEST_F(TextFitPastEdge, RotatedHiddenAndBlankTextsAreNeverPastTheEdge)
{
    const Json label{{"widthMM", 40}, {"heightMM", 20}};
    auto element = TextElement(Latin, 30, 8);
    element["xMM"] = 35;
    // The unchanged element must be past the edge, otherwise the false answers for its variants
    // would prove nothing.
    ASSERT_TRUE(TextFit::PastEdge(element, label, shaper));
    auto rotated = element;
    rotated["rotation"] = 90;
    EXPECT_FALSE(TextFit::PastEdge(rotated, label, shaper));
    // The rotation has to be read from the element, since the glyphs come from a frame placed at
    // (0, 0).
    EXPECT_FALSE(TextFit::PastEdge(rotated, label, AsTheSceneLaysItOut(rotated)));
    auto nullRotation = element;
    // Null counts as no rotation, so the element is tested like an upright one.
    nullRotation["rotation"] = nullptr;
    EXPECT_TRUE(TextFit::PastEdge(nullRotation, label, shaper));
    auto hidden = element;
    hidden["hidden"] = true;
    EXPECT_FALSE(TextFit::PastEdge(hidden, label, shaper));
    auto blank = element;
    blank["text"] = "   ";
    EXPECT_FALSE(TextFit::PastEdge(blank, label, shaper));
}

}
