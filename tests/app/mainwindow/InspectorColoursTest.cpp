// What an inspector colour row paints: the element key behind it, its targets among the selected
// elements, the colour it starts from, and the working colours of new shapes.
#include "mainwindow/inspector/InspectorColours.h"

#include "core/json/Json.h"

#include <gtest/gtest.h>

namespace {

using Orvane::Core::Json;
using Tamsel::ApplyWorkingGraphicsColors;
using Tamsel::DocumentColorTargets;
using Tamsel::InspectorColorField;
using Tamsel::StartingColor;

// Checks how a colour row of the inspector is turned into an element key, which selected elements
// it paints, where its popup starts, and what the working colours do to a new shape. Elements are
// built here as bare Json: the kind first, then the patch merged over it, so a test names only the
// keys it is about. The functions under test take such elements directly, with no window or
// document.
Json Colored(const char* kind, Json patch = Json::object())
{
    Json element = {{"kind", kind}};
    element.merge_patch(patch);
    return element;
}

TEST(InspectorColoursTest, TheTextColourRowPaintsTextsAndTheCaptionsOfLinearCodes)
{
    const Json text = Colored("text");
    const Json code = Colored("code128");
    const Json qr = Colored("qr");
    const Json locked = Colored("text", {{"locked", true}});
    const Json hidden = Colored("text", {{"hidden", true}});
    const Json shape = Colored("rectangle");
    EXPECT_EQ(InspectorColorField(text, "text.foreground"), "foreground");
    // On a linear code the text row means the caption, which has its own key; the plain
    // "foreground" row below still means the bars.
    EXPECT_EQ(InspectorColorField(code, "text.foreground"), "barcodeTextColor");
    EXPECT_EQ(InspectorColorField(code, "foreground"), "foreground");
    EXPECT_EQ(InspectorColorField(shape, "fill"), "fill");

    // Targets are compared as pointers, so the results must be these same objects, in the order of
    // the selection.
    const std::vector<const Json*> selected {&text, &code, &qr, &locked, &hidden, &shape};
    // The locked and the hidden text are left out although their kind fits, and the QR code
    // because it has no caption.
    EXPECT_EQ(DocumentColorTargets(selected, "text.foreground"), (std::vector<const Json*> {&text, &code}));
    // The text has a "foreground" key of its own kind, but it is painted by the text row and not
    // by this one.
    EXPECT_EQ(DocumentColorTargets(selected, "foreground"), (std::vector<const Json*> {&code, &qr})) << "the bars";
    EXPECT_EQ(DocumentColorTargets(selected, "fill"), (std::vector<const Json*> {&shape}));
    EXPECT_EQ(DocumentColorTargets(selected, "stroke"), (std::vector<const Json*> {&shape}));
}

TEST(InspectorColoursTest, ThePopupStartsFromTheTargetsKeyElseItsForeground)
{
    const Json red = {{"r", 1}, {"g", 0}, {"b", 0}, {"a", 1}};
    const Json blue = {{"r", 0}, {"g", 0}, {"b", 1}, {"a", 1}};
    const Json code = Colored("code128", {{"foreground", red}});
    EXPECT_EQ(*StartingColor(code, "text.foreground"), red) << "no caption colour: the code's own";
    const Json captioned = Colored("code128", {{"foreground", red}, {"barcodeTextColor", blue}});
    EXPECT_EQ(*StartingColor(captioned, "text.foreground"), blue);
    // With neither the row's key nor a foreground there is no colour to start from, which is told
    // by a null pointer.
    EXPECT_EQ(StartingColor(Colored("rectangle"), "fill"), nullptr);
}

TEST(InspectorColoursTest, NewShapesTakeTheWorkingColours)
{
    // A fully transparent fill, chosen so that the fill's opacity and the shape's fillEnabled
    // flag, set to true below, disagree.
    const Json fill = {{"r", 0.5}, {"g", 0.5}, {"b", 0.5}, {"a", 0.0}};
    const Json stroke = {{"r", 0}, {"g", 0}, {"b", 1}, {"a", 1}};
    for (const char* kind : {"rectangle", "oval"}) {
        Json shape = Colored(kind, {{"fillEnabled", true}});
        ApplyWorkingGraphicsColors(shape, fill, stroke);
        EXPECT_EQ(shape["fill"], fill) << kind;
        // On a non-const Json, operator[] adds a missing key as null, so this holds when the flag
        // has been removed.
        EXPECT_TRUE(shape["fillEnabled"].is_null()) << "the flag follows the fill's opacity";
        EXPECT_EQ(shape["stroke"], stroke) << kind;
    }
    Json line = Colored("line");
    ApplyWorkingGraphicsColors(line, fill, stroke);
    // A line has no inside to fill, so it takes the stroke and gains no fill key.
    EXPECT_FALSE(line.contains("fill"));
    EXPECT_EQ(line["stroke"], stroke);
    Json text = Colored("text");
    ApplyWorkingGraphicsColors(text, fill, stroke);
    // Compared as a whole with a fresh text element, so a key added to it by mistake would show.
    EXPECT_EQ(text, Colored("text"));
}

}
