// What the authoring controls count over a selection: which kinds each acts on, the values a
// missing key is drawn with, the targets a toggle leaves out, and a family's starting face.
#include "core/json/Json.h"
#include "mainwindow/inspector/InspectorControls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Orvane::Core::Json;
using namespace Tamsel;

// Feeds small selections of Json elements to the functions behind the inspector's toggles, choices
// and segments, and compares the targets, state or caption they work out. Those functions take
// pointers, so this helper lists the address of each element in order. The pointers hold only
// while the source vector lives and is not resized, which is why the tests keep their elements in
// named constants and pass the pointer lists as temporaries.
std::vector<const Json*> Pointers(const std::vector<Json>& elements)
{
    std::vector<const Json*> pointers;
    for (const Json& element : elements) {
        pointers.push_back(&element);
    }
    return pointers;
}

TEST(InspectorControls, EachControlActsOnTheKindsThatHaveIt)
{
    // One element for each of five kinds, so a count below says how many of these kinds a control
    // acts on; 5 is the whole selection.
    const std::vector<Json> selection = {
        {{"kind", "text"}}, {{"kind", "rectangle"}}, {{"kind", "line"}}, {{"kind", "qr"}}, {{"kind", "ziverFill"}}};
    struct Row {
        const char* key;
        std::size_t targets;
    };
    const Row rows[] = {
        {"keepAspect", 5}, {"locked", 5}, {"cornerRadiiLinked", 1}, {"wraps", 1}, {"strokeEnabled", 2},
        {"fillEnabled", 2}, {"bold", 2}, {"underline", 1}, {"showHumanReadable", 1}, {"horizontalAlignment", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(InspectorControlTargets(Pointers(selection), row.key).size(), row.targets);
    }
}

TEST(InspectorControls, TogglesShowWhatTheElementsAreDrawnWithAndCountOnlyWhatTheyShow)
{
    // Neither shape has a fillEnabled key, so the state comes from the fill's opacity: 0.5 counts
    // as filled, 0 as not.
    const std::vector<Json> shapes = {{{"kind", "rectangle"}, {"fill", {{"r", 1}, {"g", 0}, {"b", 0}, {"a", 0.5}}}},
        {{"kind", "oval"}, {"fill", {{"r", 1}, {"g", 1}, {"b", 1}, {"a", 0}}}}};
    const auto fill = InspectorToggleShown(Pointers(shapes), "fillEnabled");
    EXPECT_TRUE(fill.enabled);
    // "On" needs all targets to be on; one filled shape out of two gives "mixed" instead.
    EXPECT_FALSE(fill.on);
    EXPECT_TRUE(fill.mixed) << "the rectangle's fill shows";
    EXPECT_TRUE(InspectorToggleShown(Pointers(shapes), "strokeEnabled").on) << "a line is drawn without the key";

    // A two-dimensional code has no caption: the toggle shows and turns the linear code's alone.
    const std::vector<Json> codes = {{{"kind", "qr"}, {"showHumanReadable", false}},
        {{"kind", "ean13"}, {"showHumanReadable", true}}};
    // The QR code's false is ignored. Were it counted, the two values would differ and the toggle
    // would not be on.
    EXPECT_TRUE(InspectorToggleShown(Pointers(codes), "showHumanReadable").on);
    // The next value is the opposite of what is shown: the caption is on, so a click turns it off.
    EXPECT_FALSE(InspectorToggleNext(Pointers(codes), "showHumanReadable"));

    const std::vector<Json> qrOnly = {{{"kind", "qr"}}};
    // No element of the selection has a caption, so there is nothing to act on and the toggle is
    // disabled.
    EXPECT_FALSE(InspectorToggleShown(Pointers(qrOnly), "showHumanReadable").enabled);
}

TEST(InspectorControls, ChoicesShowTheirCaptionTheValueOrThatTheyDiffer)
{
    const std::vector<Json> agreeing = {{{"kind", "line"}, {"lineJoin", "bevel"}}, {{"kind", "oval"}, {"lineJoin", "bevel"}}};
    EXPECT_EQ(InspectorChoiceText(Pointers(agreeing), "lineJoin").toStdString(), "Скошенные");
    const std::vector<Json> unknown = {{{"kind", "line"}, {"lineJoin", "arcs"}}};
    // A value without a caption is shown as it is stored, so it is not hidden behind a wrong
    // choice.
    EXPECT_EQ(InspectorChoiceText(Pointers(unknown), "lineJoin").toStdString(), "arcs");
    // The second line has no lineJoin key. It is not skipped: it counts as a value other than
    // "round", so the selection differs.
    const std::vector<Json> differing = {{{"kind", "line"}, {"lineJoin", "round"}}, {{"kind", "line"}}};
    EXPECT_EQ(InspectorChoiceText(Pointers(differing), "lineJoin").toStdString(), "Разные значения");
    EXPECT_EQ(InspectorChoiceText({}, "lineJoin").toStdString(), "—");
    // Differing values leave no segment marked, where the choice button has a text for the same
    // case.
    EXPECT_EQ(InspectorSegmentValue(Pointers(differing), "lineJoin"), std::nullopt);
}

TEST(InspectorControls, AFamilyStartsOnItsRegularFace)
{
    // The regular face wins although it comes second; order decides only when there is none, as
    // with "Bold" and "Book" below.
    EXPECT_EQ(InspectorStartingFace({"Inter-Medium", "Inter-Regular"}, "Inter"), "Inter-Regular");
    EXPECT_EQ(InspectorStartingFace({"Bold", "Book"}, "Serif"), "Bold");
    // With no faces to choose from, the family's name stands in for one.
    EXPECT_EQ(InspectorStartingFace({}, "Serif"), "Serif");
}

}
