// Automatic text frames inside each edit: fitted around their anchor when something that sizes
// them changed, made fixed when resized, left alone otherwise; "featureNames" kept in step.
#include "editor/TextFrameFitting.h"

#include "EditorTestLabels.h"
#include "core/json/ValueRules.h"
#include "rendering/fitting/TextFit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace EditorTests;
using Orvane::Core::ValueRules;
using Tamsel::TextFit;
using Tamsel::TextFrameFitting;

// The 10 by 5 mm frame is a placeholder that ignores the text. A width still at 10 therefore shows
// that the text was not fitted.
Json AutoText(int n, double x, double y, const std::string& text)
{
    Json element = Text(n, x, y, 10, 5, text);
    element["frameAuto"] = true;
    return element;
}

// A pass whose filling counts how often the texts had to be filled.
struct CountingPass {
    int fillings = 0;
    // The filling returns the document as it is, so a token is measured as written, braces
    // included. It captures this, so a copied CountingPass would go on counting in the original.
    TextFrameFitting pass {SharedShaper(), [this](const Json& document) {
                               ++fillings;
                               return document;
                           }};
    // Mirrors an edit: the change is made on a copy, then the pass compares that copy with the
    // untouched document and corrects it in place.
    Json Run(const Json& before, const std::function<void(Json&)>& change)
    {
        Json next = before;
        change(next);
        pass(next, before);
        return next;
    }
};

// Measures the raw text with the shared shaper that the pass uses too, so the sizes can be
// compared without a tolerance.
TextFit::SizeMM Natural(const Json& element)
{
    return TextFit::Size(*SharedShaper(), element, ValueRules::S(element, "text"), 10000);
}

TEST(TextFrameFitting, AFittedFrameKeepsItsAnchor)
{
    struct Case {
        const char* horizontal;
        const char* vertical;
        double rotation;
        // How much of the growth the left and top edges move back.
        double shareX;
        double shareY;
    };
    // With a share of 1 the right edge stays at 30: a text 42 mm wide would start at 20 + (10 -
    // 42) = -12. With 0.5 the middle stays put. A turned text grows around its centre whatever its
    // alignment, so "right" and "top" also give 0.5 there.
    const Case cases[] = {
        {"left", "top", 0, 0, 0},
        {"right", "bottom", 0, 1, 1},
        {"center", "middle", 0, 0.5, 0.5},
        {"right", "top", 30, 0.5, 0.5},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(std::string(each.horizontal) + "/" + each.vertical + "/" + std::to_string(each.rotation));
        Json element = AutoText(1, 20, 10, "Молоко");
        element["horizontalAlignment"] = each.horizontal;
        element["verticalAlignment"] = each.vertical;
        element["rotation"] = each.rotation;
        CountingPass fitting;
        const Json before = Label(58, 40, {element});
        const Json next = fitting.Run(before, [](Json& d) { d["elements"][0]["text"] = "Молоко пастеризованное"; });
        const Json& fitted = next["elements"][0];
        const auto size = Natural(fitted);
        EXPECT_DOUBLE_EQ(ValueRules::N(fitted, "widthMM"), size.width);
        EXPECT_DOUBLE_EQ(ValueRules::N(fitted, "heightMM"), size.height);
        EXPECT_NEAR(ValueRules::N(fitted, "xMM"), 20 + (10 - size.width) * each.shareX, 0.006);
        EXPECT_NEAR(ValueRules::N(fitted, "yMM"), 10 + (5 - size.height) * each.shareY, 0.006);
        EXPECT_TRUE(fitted["frameAuto"].get<bool>());
        // One filling serves the edit, even though this text has no token.
        EXPECT_EQ(fitting.fillings, 1);
    }
}

// The counter shows whether the pass had to measure at all, since filling is what precedes
// measuring.
TEST(TextFrameFitting, OnlyWhatSizesATextMeasuresIt)
{
    Json fixed = Text(2, 0, 20, 10, 5, "{Цена}");
    CountingPass fitting;
    Json before = Label(58, 40, {AutoText(1, 0, 0, "Сыр"), fixed, AutoText(3, 0, 30, "{Цена} ₽")});
    before["variables"] = Json::array();
    // A pass over an unchanged document leaves even the placeholder frames alone, so the automatic
    // texts in before are still 10 mm wide for the steps below.
    before = fitting.Run(before, [](Json&) {});
    ASSERT_EQ(fitting.fillings, 0) << "nothing new, nothing changed";

    // A move keeps the frame automatic and measures nothing.
    Json moved = fitting.Run(before, [](Json& d) {
        d["elements"][0]["xMM"] = 5;
        d["elements"][0]["yMM"] = 6;
    });
    EXPECT_EQ(fitting.fillings, 0);
    EXPECT_TRUE(moved["elements"][0]["frameAuto"].get<bool>());

    // A resize makes it fixed in the same step.
    Json resized = fitting.Run(before, [](Json& d) { d["elements"][0]["widthMM"] = 30; });
    EXPECT_EQ(fitting.fillings, 0);
    EXPECT_FALSE(resized["elements"][0].contains("frameAuto"));
    EXPECT_EQ(resized["elements"][0]["widthMM"], 30);

    // Changed variables refit the automatic texts with a token, and only those.
    Json variables = fitting.Run(before, [](Json& d) {
        d["variables"] = Json::array({{{"id", Guid(600)}, {"name", "Цена"}, {"kind", "column"}, {"column", "Цена"},
            {"sample", "199,90"}}});
    });
    // The document is filled once for the edit, not once per text.
    EXPECT_EQ(fitting.fillings, 1);
    EXPECT_EQ(variables["elements"][0], before["elements"][0]) << "no token: left alone";
    EXPECT_EQ(variables["elements"][1], before["elements"][1]) << "a fixed frame is not fitted";
    // The width changes although the filling puts in no value, because the frame was still the 10
    // mm placeholder.
    EXPECT_NE(variables["elements"][2]["widthMM"], before["elements"][2]["widthMM"]);

    // A fixed text switched to automatic is fitted; switching back leaves its size.
    Json switched = fitting.Run(before, [](Json& d) { d["elements"][1]["frameAuto"] = true; });
    EXPECT_NE(switched["elements"][1]["widthMM"], 10);
    Json back = fitting.Run(switched, [](Json& d) { d["elements"][1].erase("frameAuto"); });
    EXPECT_EQ(back["elements"][1]["widthMM"], switched["elements"][1]["widthMM"]);
}

// Both texts arrive with the edit and have no earlier version to compare with, yet neither is
// fitted: one because it is locked, the other because it has nothing to measure.
TEST(TextFrameFitting, ALockedOrEmptyTextKeepsItsFrame)
{
    Json locked = AutoText(1, 0, 0, "Сыр");
    locked["locked"] = true;
    CountingPass fitting;
    const Json before = Label(58, 40, {});
    const Json next = fitting.Run(before, [&](Json& d) {
        d["elements"].push_back(locked);
        d["elements"].push_back(AutoText(2, 0, 10, ""));
    });
    EXPECT_EQ(next["elements"][0]["widthMM"], 10);
    EXPECT_EQ(next["elements"][1]["widthMM"], 10);
}

TEST(TextFrameFitting, FeatureNamesFollowWhatTheDocumentUses)
{
    Json document = Label(58, 40, {AutoText(1, 0, 0, "Сыр")});
    // A name the code does not know is kept, so a feature from elsewhere does not lose its
    // description when the document is edited here.
    document["featureNames"] = Json {{"newerThing", "Что-то из новой версии"}};
    TextFrameFitting::UpdateFeatureNames(document);
    EXPECT_EQ(document["featureNames"],
        (Json {{"newerThing", "Что-то из новой версии"}, {"frameAuto", "рамка текста по размеру текста (авто)"}}));

    document["elements"][0].erase("frameAuto");
    document["elements"][0]["shrinkToFit"] = true;
    document["preferredPrinter"] = "Xprinter XP-365B";
    // The old names are dropped first, so the expected two can only come from what the document
    // uses now.
    document.erase("featureNames");
    TextFrameFitting::UpdateFeatureNames(document);
    EXPECT_EQ(document["featureNames"],
        (Json {{"preferredPrinter", "Принтер этикетки"}, {"shrinkToFit", "Автоподбор размера шрифта"}}));

    document["elements"][0].erase("shrinkToFit");
    // A null printer counts as not set. With no feature left the whole key goes, rather than
    // staying as an empty object.
    document["preferredPrinter"] = nullptr;
    TextFrameFitting::UpdateFeatureNames(document);
    EXPECT_FALSE(document.contains("featureNames"));
}

}
