// Texts that shrink to their frame: the largest half-point size that fits, never below 5 pt.
#include "TextFitTestSupport.h"

#include "core/measures/Units.h"

#include <cmath>

namespace {

using namespace FitTests;

Json Shrinking(const std::string& text, double widthMM, double heightMM, double fontSizePt)
{
    auto element = TextElement(text, widthMM, heightMM, fontSizePt);
    element["shrinkToFit"] = true;
    return element;
}

TEST(TextFitShrinks, ShrinkingTextsWhoseFrameDoesNotSizeItself)
{
    auto autoFrame = Shrinking("a", 5, 5, 10);
    autoFrame["frameAuto"] = true;
    auto barcode = Shrinking("a", 5, 5, 10);
    barcode["kind"] = "code128";
    auto nullFlag = TextElement("a", 5, 5);
    nullFlag["shrinkToFit"] = nullptr;
    EXPECT_TRUE(TextFit::Shrinks(Shrinking("a", 5, 5, 10)));
    for (const auto& element : {autoFrame, barcode, nullFlag, TextElement("a", 5, 5)}) {
        EXPECT_FALSE(TextFit::Shrinks(element)) << element.dump();
    }
}

class TextFitShrink : public FitTest {
protected:
    // One line that never wraps, in a frame as wide as the text at `fitsAtPt` and tall enough for
    // every size: it fits at that size and below, and not half a point above.
    Json FitsUpTo(const std::string& text, double fitsAtPt, double fontSizePt)
    {
        auto element = Shrinking(text, WidthMM(text, fitsAtPt), 30, fontSizePt);
        element["wraps"] = false;
        return element;
    }

    // The first size that fits among the size itself and its candidates 0.5, 1, 1.5, … pt below it
    // (rounded to the half-point grid, halves to even), else 5: found by trying every one, which the
    // search must agree with wherever smaller sizes fit better.
    double LargestByTrying(const Json& element)
    {
        const double size = element["fontSizePt"].get<double>();
        const double height = element["heightMM"].get<double>();
        auto trial = element;
        const auto fits = [&](double candidate) {
            trial["fontSizePt"] = candidate;
            trial["heightMM"] = std::max(0.1, height - Orvane::Core::PointsToMM(candidate * 0.24));
            return !TextFit::Cut(trial, shaper);
        };
        if (fits(size)) {
            return size;
        }
        for (int k = 0; size - (k + 1) * 0.5 > 5 - 1e-9; ++k) {
            const double candidate = std::nearbyint((size - (k + 1) * 0.5) * 2) * 0.5;
            if (fits(candidate)) {
                return candidate;
            }
        }
        return 5;
    }
};

TEST_F(TextFitShrink, FittedSizes)
{
    auto hidden = FitsUpTo(Latin, 9, 12);
    hidden["hidden"] = true;
    auto autoFrame = FitsUpTo(Latin, 9, 12);
    autoFrame["frameAuto"] = true;
    struct Case {
        const char* name;
        Json element;
        double fitted;
    };
    const Case cases[] = {
        {"a text that fits keeps its size", Shrinking(Latin, 50, 20, 12), 12},
        {"a 12 pt text that fits only at 9 pt", FitsUpTo(Latin, 9, 12), 9},
        {"a Cyrillic text that fits only at 7.5 pt", FitsUpTo(Cyrillic, 7.5, 12), 7.5},
        {"a Chinese text that fits only at 6 pt", FitsUpTo(Chinese, 6, 12), 6},
        // 11.75 is no candidate: 12.25 pt tries 12, 11, 11, 10, … (halves to even).
        {"a 12.25 pt text that fits up to 11.75 pt", FitsUpTo(Latin, 11.75, 12.25), 11},
        {"a text that fits at no size", FitsUpTo(Latin + Latin + Latin, 1, 12), 5},
        {"a text at 5 pt is not shrunk", FitsUpTo(Latin, 1, 5), 5},
        {"a text below 5 pt is not shrunk", FitsUpTo(Latin, 1, 4.5), 4.5},
        {"a hidden text keeps its size", hidden, 12},
        {"an automatic frame keeps its size", autoFrame, 12},
        {"a text that cannot be laid out shrinks to 5 pt", Shrinking("a" + Undrawable, 50, 20, 12), 5},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TextFit::FittedSize(row.element, shaper), row.fitted);
    }
}

TEST_F(TextFitShrink, EachTrialFrameIsShorterByAQuarterOfTheSize)
{
    // One line at 12 pt in a frame just tall enough for it: the trial frame at 12 pt is about 1 mm
    // shorter, so the text shrinks although it fits its own frame.
    auto element = Shrinking(Cyrillic, 50, 4.3, 12);
    ASSERT_FALSE(TextFit::Cut(element, shaper));
    const double fitted = TextFit::FittedSize(element, shaper);
    EXPECT_LT(fitted, 12);
    EXPECT_EQ(fitted, LargestByTrying(element));
}

TEST_F(TextFitShrink, TheSearchAgreesWithTryingEverySize)
{
    const Json cases[] = {
        Shrinking(Cyrillic + " " + Cyrillic + " " + Cyrillic, 20, 8, 14),
        Shrinking(Chinese + Chinese + Chinese, 15, 6, 16.5),
        Shrinking(Latin + "\n" + Cyrillic + "\n" + Chinese, 30, 9, 20),
        Shrinking("Состав: пшеничная мука высшего сорта, вода питьевая", 25, 10, 12.25),
    };
    for (const auto& element : cases) {
        SCOPED_TRACE(element.dump());
        EXPECT_EQ(TextFit::FittedSize(element, shaper), LargestByTrying(element));
    }
}

TEST_F(TextFitShrink, LaysTheTextOutOnlyAFewTimes)
{
    // 12 pt first, then 8, 10, 9 and 9.5 pt: five layouts where trying every size would make seven,
    // each answered once and kept by the layout cache.
    const auto element = FitsUpTo(Latin, 9, 12);
    const auto before = shaper.Engine().LayoutCacheCount();
    ASSERT_EQ(TextFit::FittedSize(element, shaper), 9);
    EXPECT_EQ(shaper.Engine().LayoutCacheCount() - before, 5u);
    // A text that fits nowhere: 12, 8, 6 and 5 pt (the last two candidates are both 5 pt).
    const auto nowhere = FitsUpTo(Latin + Latin, 1, 12);
    const auto beforeNowhere = shaper.Engine().LayoutCacheCount();
    ASSERT_EQ(TextFit::FittedSize(nowhere, shaper), 5);
    EXPECT_EQ(shaper.Engine().LayoutCacheCount() - beforeNowhere, 4u);
}

TEST_F(TextFitShrink, ShrinkFixedSetsOnlyTheFittedSizes)
{
    const auto fits = Shrinking(Latin, 50, 20, 12);
    const auto shrinks = FitsUpTo(Cyrillic, 9, 12);
    auto fixedButCut = TextElement(Latin + Latin, 2, 2, 12);
    const auto document = Document(Json::array({fits, shrinks, fixedButCut, "text"}));
    const auto before = *document;
    const auto shrunk = TextFit::ShrinkFixed(document, &shaper);
    EXPECT_EQ(*document, before);
    ASSERT_NE(shrunk, document);
    auto expected = before;
    expected["elements"][1]["fontSizePt"] = 9.0;
    EXPECT_EQ(*shrunk, expected);
}

TEST_F(TextFitShrink, ShrinkFixedGivesTheVeryDocumentWhenNothingShrinks)
{
    const auto fits = Document(Json::array({Shrinking(Latin, 50, 20, 12), TextElement(Latin, 2, 2)}));
    EXPECT_EQ(TextFit::ShrinkFixed(fits, &shaper), fits);
    const auto cut = Document(Json::array({FitsUpTo(Latin, 9, 12)}));
    EXPECT_EQ(TextFit::ShrinkFixed(cut, nullptr), cut);
    const auto noElements = std::make_shared<const Json>(Json{{"ziver", Json::object()}});
    EXPECT_EQ(TextFit::ShrinkFixed(noElements, &shaper), noElements);
}

TEST_F(TextFitShrink, FailuresPassThroughAndLeaveTheDocumentIntact)
{
    auto noHeight = FitsUpTo(Latin, 9, 12);
    noHeight.erase("heightMM");
    auto noSize = FitsUpTo(Latin, 9, 12);
    noSize.erase("fontSizePt");
    for (const auto& [element, failure] :
         {std::pair{noHeight, "INVALID_NUMBER|heightMM"}, std::pair{noSize, "INVALID_NUMBER|fontSizePt"}}) {
        const auto document = Document(Json::array({element}));
        const auto before = *document;
        EXPECT_EQ(CodeAndFieldOf([&] { TextFit::ShrinkFixed(document, &shaper); }), failure);
        EXPECT_EQ(*document, before);
    }
}

}
