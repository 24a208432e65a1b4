// Frames that size themselves grown to their text, away from their alignment anchor.
#include "TextFitTestSupport.h"

#include <cmath>

namespace {

using namespace FitTests;

using TextFitGrow = FitTest;

// An element that asks to be grown. Its position has a third decimal on purpose: the expected
// positions go through Hundredths, so a position copied without that step would not match, even in
// the rows that do not move.
Json AutoFrame(const std::string& text, double widthMM, double heightMM)
{
    auto element = TextElement(text, widthMM, heightMM);
    element["frameAuto"] = true;
    element["xMM"] = 20.004;
    element["yMM"] = 10.006;
    return element;
}

TEST_F(TextFitGrow, GrowsAwayFromTheAlignmentAnchor)
{
    // The expected size comes from TextFit::Size with the same shaper, so this test checks where
    // the frame goes and does not depend on exact font measures.
    const auto natural = TextFit::Size(shaper, AutoFrame(Latin, 5, 2), Latin, 10000);
    // Negative when the text is larger than the frame. If the natural width were 35, this would be
    // 5 - 35 = -30: the frame starts 30 further left and is 35 wide, so its right edge stays where
    // it was.
    const double grownX = 5 - natural.width;
    const double grownY = 2 - natural.height;
    struct Case {
        const char* name;
        Json horizontal;
        Json vertical;
        Json rotation;
        double dx;
        double dy;
    };
    // In the rotated row both shifts are halves although the alignment is right and top: rotation
    // overrides the alignment, and the centre of the frame stays fixed. A rotation of 0 leaves the
    // alignment in charge.
    const Case cases[] = {
        {"left and top stay in place", "left", "top", nullptr, 0, 0},
        {"no alignment given", nullptr, nullptr, nullptr, 0, 0},
        {"right and bottom move left and up by the growth", "right", "bottom", nullptr, grownX, grownY},
        {"centre and middle move by half", "center", "middle", nullptr, grownX / 2, grownY / 2},
        {"justified lines grow to the right", "justify", "top", nullptr, 0, 0},
        {"rotated frames grow about their centre", "right", "top", 90, grownX / 2, grownY / 2},
        {"a rotation of 0 is no rotation", "right", "bottom", 0, grownX, grownY},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        auto element = AutoFrame(Latin, 5, 2);
        for (const auto& [key, value] :
             {std::pair{"horizontalAlignment", row.horizontal}, std::pair{"verticalAlignment", row.vertical},
              std::pair{"rotation", row.rotation}}) {
            // A null in the table means that the member is left out of the element, not that it is
            // written as null.
            if (!value.is_null()) {
                element[key] = value;
            }
        }
        const auto document = Document(Json::array({element}));
        const auto grown = TextFit::GrowAuto(document, &shaper);
        // Growth must produce another document. If the given one came back, the checks below would
        // only be reading the untouched frame.
        ASSERT_NE(grown, document);
        const auto& frame = (*grown)["elements"][0];
        // The size is taken over exactly as measured; only the position is rounded.
        EXPECT_DOUBLE_EQ(frame["widthMM"].get<double>(), natural.width);
        EXPECT_DOUBLE_EQ(frame["heightMM"].get<double>(), natural.height);
        EXPECT_DOUBLE_EQ(frame["xMM"].get<double>(), Hundredths(20.004 + row.dx));
        EXPECT_DOUBLE_EQ(frame["yMM"].get<double>(), Hundredths(10.006 + row.dy));
    }
}

TEST_F(TextFitGrow, FramesOnlyGrow)
{
    // Wide enough but too low: only the height grows.
    const auto low = TextFit::GrowAuto(Document(Json::array({AutoFrame(Latin, 100, 1)})), &shaper);
    const auto& grownLow = (*low)["elements"][0];
    // The side that was already large enough keeps the value it was given.
    EXPECT_EQ(grownLow["widthMM"], 100);
    EXPECT_GT(grownLow["heightMM"].get<double>(), 1);
    // High enough but too narrow for a line that does not wrap: only the width grows.
    auto narrow = AutoFrame(Latin, 5, 50);
    // With wrapping on, the text could use the 50 mm of height instead of asking for more width.
    narrow["wraps"] = false;
    const auto narrowDocument = TextFit::GrowAuto(Document(Json::array({narrow})), &shaper);
    const auto& grownNarrow = (*narrowDocument)["elements"][0];
    EXPECT_GT(grownNarrow["widthMM"].get<double>(), 5);
    EXPECT_EQ(grownNarrow["heightMM"], 50);
}

TEST_F(TextFitGrow, GrownFramesHoldTheirText)
{
    // Rows are estimated with the element's own font; several rows of fallback glyphs, which are
    // taller, may still need more room.
    for (const auto& text :
         {Latin, Cyrillic, Chinese, Cyrillic + " " + Chinese, Cyrillic + "\n" + Latin + "\n\nИтого"}) {
        SCOPED_TRACE(text);
        const auto document = Document(Json::array({AutoFrame(text, 2, 2)}));
        // The frame must be too small to begin with, otherwise the check after growing would pass
        // without any growth.
        ASSERT_TRUE(TextFit::Cut((*document)["elements"][0], shaper));
        const auto grown = TextFit::GrowAuto(document, &shaper);
        EXPECT_FALSE(TextFit::Cut((*grown)["elements"][0], shaper));
    }
}

TEST_F(TextFitGrow, OnlyCutAutoFramesChangeAndTheGivenDocumentStaysAsItWas)
{
    auto notAuto = TextElement(Latin, 2, 2);
    auto hidden = AutoFrame(Latin, 2, 2);
    hidden["hidden"] = true;
    const auto fits = AutoFrame(Latin, 50, 10);
    // The first four entries must stay as they are: a cut text without frameAuto, a hidden one,
    // one that already fits, and a number in place of an element. Only the fifth grows.
    const auto document = Document(Json::array({notAuto, hidden, fits, 3, AutoFrame(Cyrillic, 2, 2)}));
    // A full copy of the value, because the document itself is held by pointer and comparing it
    // with itself would reveal nothing.
    const auto before = *document;
    const auto grown = TextFit::GrowAuto(document, &shaper);
    EXPECT_EQ(*document, before);
    ASSERT_NE(grown, document);
    for (std::size_t index = 0; index < 4; ++index) {
        EXPECT_EQ((*grown)["elements"][index], before["elements"][index]) << index;
    }
    EXPECT_NE((*grown)["elements"][4], before["elements"][4]);
    // Members outside the elements are carried over into the new document.
    EXPECT_EQ((*grown)["ziver"], before["ziver"]);
}

TEST_F(TextFitGrow, TheVeryDocumentWhenNothingGrows)
{
    const auto fits = Document(Json::array({AutoFrame(Latin, 50, 10), TextElement(Latin, 2, 2)}));
    // The same pointer comes back, so a caller can tell that nothing changed without comparing
    // contents. The second element is too small for its text but does not ask to grow.
    EXPECT_EQ(TextFit::GrowAuto(fits, &shaper), fits);
    const auto cut = Document(Json::array({AutoFrame(Latin, 2, 2)}));
    // Without a shaper nothing can be measured, so even a cut frame is left alone.
    EXPECT_EQ(TextFit::GrowAuto(cut, nullptr), cut);
    // Elements that are an object instead of an array count as nothing to grow, not as an error.
    const auto noElements = std::make_shared<const Json>(Json{{"elements", Json::object()}});
    EXPECT_EQ(TextFit::GrowAuto(noElements, &shaper), noElements);
    EXPECT_EQ(TextFit::GrowAuto(nullptr, &shaper), nullptr);
}

TEST_F(TextFitGrow, FailuresPassThroughAndLeaveTheDocumentIntact)
{
    auto noPosition = AutoFrame(Latin, 2, 2);
    noPosition.erase("xMM");
    auto mistypedAlignment = AutoFrame(Latin, 2, 2);
    mistypedAlignment["horizontalAlignment"] = 1;
    // Both elements are cut frames that would otherwise grow, so the work gets as far as needing
    // the broken member. The expected text joins the code and the field of the error.
    for (const auto& [element, failure] : {std::pair{noPosition, "INVALID_NUMBER|xMM"},
                                           std::pair{mistypedAlignment, "INVALID_STRING|horizontalAlignment"}}) {
        const auto document = Document(Json::array({element}));
        const auto before = *document;
        EXPECT_EQ(CodeAndFieldOf([&] { TextFit::GrowAuto(document, &shaper); }), failure);
        // A failure halfway must leave no partial change in the document the caller still holds.
        EXPECT_EQ(*document, before);
    }
}

}
