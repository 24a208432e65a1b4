// The shared geometry of the editor: frames outside the label, the inspector's typed position and
// size, and resizing by a handle at any rotation.
#include "EditorTestLabels.h"

#include "core/services/TamselError.h"
#include "editor/EditorGeometry.h"
#include "editor/EditorResizeGeometry.h"
#include "editor/EditorRounding.h"
#include "editor/InspectorTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

namespace {

using namespace EditorTests;
using Orvane::Core::MmRect;
using Orvane::Editor::EditorGeometry;
using Orvane::Editor::EditorResizeGeometry;
using Orvane::Editor::EditorRounding;
using Orvane::Editor::InspectorTransform;

// The halves are exact ties only because 0.125, 2.5 and 3.5 have exact binary forms, so plain
// equality is enough here. Hundredths takes 12.5 hundredths to 13, and to -13 on the negative
// side, while WholeMillimetres takes 2.5 down to 2 and 3.5 up to 4.
TEST(EditorRounding, HundredthsRoundHalvesAwayFromZeroAndWholeMillimetresHalvesToEven)
{
    EXPECT_EQ(EditorRounding::Hundredths(0.125), 0.13);
    EXPECT_EQ(EditorRounding::Hundredths(-0.125), -0.13);
    EXPECT_EQ(EditorRounding::Hundredths(2.0 / 3.0), 0.67);
    // Doubles near 1e17 lie 16 apart, so adding 0.5 changes nothing and both sides are the same
    // number. A value this large has no hundredths to round and must come back as it went in,
    // without damage from scaling.
    EXPECT_EQ(EditorRounding::Hundredths(1e17 + 0.5), 1e17 + 0.5);
    EXPECT_EQ(EditorRounding::WholeMillimetres(2.5), 2);
    EXPECT_EQ(EditorRounding::WholeMillimetres(3.5), 4);
    EXPECT_EQ(EditorRounding::WholeMillimetres(-2.5), -2);
    EXPECT_EQ(EditorRounding::WholeMillimetres(7.8), 8);
}

// A 10 x 10 element has a circle of radius 7.07 round its centre, which lies 5 mm from its left
// edge. At x = -10 the centre is at -5 and the circle reaches 2.07, so it counts as inside. At x =
// 42.08 the centre is at 47.08 and the circle starts at 40.01, just past the label's width of 40.
TEST(EditorGeometry, AnElementIsOutsideOnlyWhenItsBoundingCircleMissesTheLabel)
{
    const Json ziver = {{"widthMM", 40}, {"heightMM", 30}};
    struct Row {
        const char* name;
        double x, y, width, height;
        bool outside;
    } rows[] = {
        {"inside", 5, 5, 10, 10, false},
        // Its frame ends at x = 0 but the circle round it (radius 7.07) reaches into the label.
        {"left of the label, circle reaching it", -10, 5, 10, 10, false},
        {"far left", -30, 5, 10, 10, true},
        {"far right", 60, 5, 10, 10, true},
        {"below", 5, 50, 10, 10, true},
        {"its circle just past the right edge", 40 - 5 + 7.08, 5, 10, 10, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Json element = Element(1, "rectangle", row.x, row.y, row.width, row.height);
        // The check takes pointers to elements, so the element has to live in a variable of its
        // own for as long as the call runs.
        const Json* elements[] = {&element};
        EXPECT_EQ(EditorGeometry::OutsideZiver(ziver, elements), row.outside);
    }
    // An empty list does not count as outside, although no element in it touches the label.
    EXPECT_FALSE(EditorGeometry::OutsideZiver(ziver, {}));
    const Json inside = Element(1, "rectangle", 5, 5, 10, 10);
    const Json outside = Element(2, "rectangle", -30, 5, 10, 10);
    // The outside element comes first on purpose: a check that answered from the first element
    // alone would give the wrong result. One element that reaches the label is enough for the
    // whole list not to be outside.
    const Json* mixed[] = {&outside, &inside};
    EXPECT_FALSE(EditorGeometry::OutsideZiver(ziver, mixed));
}

// One typed edit: the elements before it, the rectangle the typed numbers refer to, the numbers by
// property key, and the frames expected after it.
struct InspectorRow {
    const char* name;
    std::vector<Json> sources;
    // For several elements this is the rectangle round all of them. Frames {2, 1, 10, 5} and {8,
    // 3, 10, 5} reach from (2, 1) to (18, 8), which gives {2, 1, 16, 7}.
    MmRect reference;
    InspectorTransform::Values values;
    // Expected frames (x, y, width, height), or none when the edit fails with EMPTY_GEOMETRY.
    std::optional<std::vector<MmRect>> frames;
};

// The element is taken by value, so the flag is set on a copy and the result can be used directly
// inside a table row.
Json KeepingAspect(Json element)
{
    element["keepAspect"] = true;
    return element;
}

TEST(InspectorTransform, TypedValuesChangeOneElementOrScaleTheSelectionInsideItsRectangle)
{
    // With several elements a typed size becomes a factor: width 40 over a reference of 20 gives
    // 2, so the element at x = 10 moves to 20 and both become 20 wide, while the heights stay. A
    // reference of width 0 has no such factor, hence the refusal. Typed numbers are rounded to
    // hundredths, 7.456 to 7.46, and a key that is neither position nor size leaves the frame
    // alone.
    const InspectorRow rows[] = {
        {"a single picture keeping its aspect follows its proportions",
            {KeepingAspect(Element(1, "image", 3, 4, 40, 20))}, {3, 4, 40, 20}, {{"object.widthMM", 20}},
            std::vector<MmRect>{{3, 4, 20, 10}}},
        {"a text keeping its aspect keeps its height", {KeepingAspect(Text(1, 3, 4, 40, 20))}, {3, 4, 40, 20},
            {{"object.widthMM", 20}}, std::vector<MmRect>{{3, 4, 20, 20}}},
        {"a typed height of a keep-aspect shape gives the width", {KeepingAspect(Element(1, "oval", 0, 0, 30, 10))},
            {0, 0, 30, 10}, {{"object.heightMM", 5}}, std::vector<MmRect>{{0, 0, 15, 5}}},
        {"position and size are independent", {Element(1, "rectangle", 3, 4, 40, 20)}, {3, 4, 40, 20},
            {{"object.xMM", 7.456}, {"object.heightMM", 2.004}}, std::vector<MmRect>{{7.46, 4, 40, 2}}},
        {"a width of 0.05 mm is refused", {Element(1, "rectangle", 0, 0, 10, 10)}, {0, 0, 10, 10},
            {{"object.widthMM", 0.05}}, std::nullopt},
        {"a single line may have a width of 0", {Element(1, "line", 0, 0, 10, 0)}, {0, 0, 10, 0},
            {{"object.widthMM", 0}}, std::vector<MmRect>{{0, 0, 0, 0}}},
        {"a line among two may not", {Element(1, "line", 0, 0, 10, 0), Element(2, "rectangle", 0, 0, 10, 5)},
            {0, 0, 10, 5}, {{"object.widthMM", 0}}, std::nullopt},
        {"two elements scaled to a width of 40",
            {Element(1, "rectangle", 0, 0, 10, 5), Element(2, "rectangle", 10, 0, 10, 5)}, {0, 0, 20, 5},
            {{"object.widthMM", 40}}, std::vector<MmRect>{{0, 0, 20, 5}, {20, 0, 20, 5}}},
        {"typing x moves every element by the difference",
            {Element(1, "rectangle", 2, 1, 10, 5), Element(2, "rectangle", 8, 3, 10, 5)}, {2, 1, 16, 7},
            {{"object.xMM", 5}}, std::vector<MmRect>{{5, 1, 10, 5}, {11, 3, 10, 5}}},
        {"a typed width of a flat selection is refused",
            {Element(1, "line", 0, 0, 0, 5), Element(2, "line", 0, 2, 0, 5)}, {0, 0, 0, 7},
            {{"object.widthMM", 4}}, std::nullopt},
        {"nothing typed changes nothing", {Element(1, "rectangle", 2, 1, 10, 5)}, {2, 1, 10, 5},
            {{"object.name", 4}}, std::vector<MmRect>{{2, 1, 10, 5}}},
    };
    for (const InspectorRow& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<MmRect> frames;
        try {
            for (const Json& source : row.sources) {
                // Apply reads the source and writes the target, so the target starts as a full
                // copy and the table row stays unchanged.
                Json target = source;
                // The number of selected elements is passed along because it decides what is
                // allowed: a line on its own may get a width of 0, a line among two may not.
                InspectorTransform::Apply(target, source, row.reference, row.sources.size(), row.values);
                frames.push_back(EditorGeometry::Frame(target));
            }
        } catch (const Tamsel::TamselError& failure) {
            // A failure on one element ends the whole row, and frames collected before it are
            // dropped. The continue skips the comparison below, which needs expected frames.
            EXPECT_FALSE(row.frames.has_value()) << failure.what();
            EXPECT_EQ(failure.Code(), "EMPTY_GEOMETRY");
            EXPECT_EQ(failure.Field(), "");
            continue;
        }
        // Getting here means that nothing was thrown, so a row that expects a refusal fails at
        // this point. Both checks are ASSERT because the loop below dereferences the optional and
        // indexes the two lists together.
        ASSERT_TRUE(row.frames.has_value());
        ASSERT_EQ(frames.size(), row.frames->size());
        for (std::size_t i = 0; i < frames.size(); ++i) {
            EXPECT_NEAR(frames[i].x, (*row.frames)[i].x, 1e-9);
            EXPECT_NEAR(frames[i].y, (*row.frames)[i].y, 1e-9);
            EXPECT_NEAR(frames[i].width, (*row.frames)[i].width, 1e-9);
            EXPECT_NEAR(frames[i].height, (*row.frames)[i].height, 1e-9);
        }
    }
}

// Handles 0 to 3 are the corners, clockwise from the top left, and 4 to 7 are the top, right,
// bottom and left edges. A corner moves two edges, an edge handle one.
TEST(EditorResizeGeometry, HandlesNameTheEdgesTheyMove)
{
    const MmRect frame{2, 3, 10, 20};
    // West, East, North, South for handles 0 to 7.
    const bool edges[8][4] = {{true, false, true, false}, {false, true, true, false}, {false, true, false, true},
        {true, false, false, true}, {false, false, true, false}, {false, true, false, false},
        {false, false, false, true}, {true, false, false, false}};
    for (int handle = 0; handle < 8; ++handle) {
        SCOPED_TRACE(handle);
        EXPECT_EQ(EditorResizeGeometry::West(handle), edges[handle][0]);
        EXPECT_EQ(EditorResizeGeometry::East(handle), edges[handle][1]);
        EXPECT_EQ(EditorResizeGeometry::North(handle), edges[handle][2]);
        EXPECT_EQ(EditorResizeGeometry::South(handle), edges[handle][3]);
        // The edge positions come from the frame: x is 2 on the west side and 2 + 10 = 12 on the
        // east, y is 3 or 3 + 20 = 23. Handles 4 and 6 move no vertical edge and 5 and 7 no
        // horizontal one, so those get no value.
        const std::optional<double> x = EditorResizeGeometry::EdgeX(frame, handle);
        const std::optional<double> y = EditorResizeGeometry::EdgeY(frame, handle);
        EXPECT_EQ(x, edges[handle][0] ? std::optional(2.0) : edges[handle][1] ? std::optional(12.0) : std::nullopt);
        EXPECT_EQ(y, edges[handle][2] ? std::optional(3.0) : edges[handle][3] ? std::optional(23.0) : std::nullopt);
    }
}

// A corner of the element's rotated frame on screen: (sx, sy) = (-1, -1) top-left ... (1, 1) bottom-right.
Orvane::Core::MmPoint ScreenCorner(const Json& element, int sx, int sy)
{
    const MmRect frame = EditorGeometry::Frame(element);
    // An element without a rotation counts as unturned. Since y grows downwards, a positive angle
    // turns clockwise on screen: in a 20 x 10 frame at 90 degrees the top-left offset (-10, -5)
    // becomes (5, -10).
    const double theta = element.value("rotation", 0.0) * std::numbers::pi / 180.0;
    const double lx = sx * frame.width / 2;
    const double ly = sy * frame.height / 2;
    const Orvane::Core::MmPoint centre = frame.Center();
    return {centre.x + lx * std::cos(theta) - ly * std::sin(theta), centre.y + lx * std::sin(theta) + ly * std::cos(theta)};
}

// The frame is turned about its centre, and a resize moves that centre. Changing only the size
// would therefore make the far corner drift on a turned element, so x and y have to be corrected
// as well.
TEST(EditorResizeGeometry, TheEdgeOppositeTheHandleStaysOnScreenAtAnyRotation)
{
    const MmRect start{10, 10, 20, 10};
    for (const double rotation : {0.0, 30.0, 90.0, 225.0}) {
        // Handle, the opposite corner (or a point of the opposite edge) that must stay.
        const struct {
            // A zero in sx or sy picks the middle of an edge: handle 5 pulls the right edge, so
            // the middle of the left edge, (-1, 0), must stay.
            int handle;
            int sx, sy;
        } handles[] = {{2, -1, -1}, {0, 1, 1}, {5, -1, 0}, {6, 0, -1}, {1, -1, 1}};
        for (const auto& drag : handles) {
            SCOPED_TRACE("rotation " + std::to_string(rotation) + ", handle " + std::to_string(drag.handle));
            // The element is built anew for each handle, so no drag starts from the result of the
            // one before.
            Json element = Element(1, "rectangle", start.x, start.y, start.width, start.height);
            element["rotation"] = rotation;
            const Orvane::Core::MmPoint before = ScreenCorner(element, drag.sx, drag.sy);
            // The drag is about 3.72 mm long, so even the 10 mm side keeps more than 6 mm and no
            // minimum size comes into play.
            EditorResizeGeometry::Apply(element, start, drag.handle, 3.5, -1.25, false, {}, false);
            const Orvane::Core::MmPoint after = ScreenCorner(element, drag.sx, drag.sy);
            EXPECT_NEAR(after.x, before.x, 1e-9);
            EXPECT_NEAR(after.y, before.y, 1e-9);
        }
    }
}

TEST(EditorResizeGeometry, MinimumSizesKeepProportionsAndTheFrameCallback)
{
    const MmRect start{0, 0, 20, 10};
    Json element = Element(1, "rectangle", 0, 0, 20, 10);
    // Pulling the right edge 30 mm to the left would give 20 - 30 = -10. The width stops at 0.5
    // instead, and the left edge keeps its place.
    EditorResizeGeometry::Apply(element, start, 5, -30, 0, false, {}, false);
    EXPECT_NEAR(element["widthMM"].get<double>(), 0.5, 1e-12);
    EXPECT_NEAR(element["xMM"].get<double>(), 0, 1e-12);
    // The last argument lowers the smallest width to 0.1. The result is worked out from the start
    // frame, not from the 0.5 mm the element holds by now.
    EditorResizeGeometry::Apply(element, start, 5, -30, 0, false, {}, true);
    EXPECT_NEAR(element["widthMM"].get<double>(), 0.1, 1e-12);

    // Dragged to (+20, 0) with proportions kept, the corner moves by the projection: k = 1.8.
    int framed = 0;
    // The start diagonal is (20, 10) and the dragged corner lies at (40, 10). Projected on the
    // diagonal that gives (40 * 20 + 10 * 10) / (20 * 20 + 10 * 10) = 900 / 500 = 1.8, hence 36 x
    // 18. The callback must run exactly once for the call.
    EditorResizeGeometry::Apply(element, start, 2, 20, 0, true, [&](Json&) { ++framed; }, false);
    EXPECT_NEAR(element["widthMM"].get<double>(), 36, 1e-9);
    EXPECT_NEAR(element["heightMM"].get<double>(), 18, 1e-9);
    EXPECT_NEAR(element["xMM"].get<double>(), 0, 1e-9);
    EXPECT_NEAR(element["yMM"].get<double>(), 0, 1e-9);
    EXPECT_EQ(framed, 1);

    // An edge with proportions kept: the other side follows, centred on the middle line.
    EditorResizeGeometry::Apply(element, start, 5, 10, 0, true, {}, false);
    EXPECT_NEAR(element["widthMM"].get<double>(), 30, 1e-9);
    EXPECT_NEAR(element["heightMM"].get<double>(), 15, 1e-9);
    EXPECT_NEAR(element["yMM"].get<double>(), -2.5, 1e-9);

    // A right-edge handle of a frame turned by 90° dragged straight down lengthens its width.
    Json turned = Element(2, "rectangle", 0, 0, 20, 10);
    turned["rotation"] = 90;
    // At 90 degrees the element's own x axis points down the screen, so 6 mm down is 6 mm of
    // width: 20 + 6 = 26, with the height unchanged.
    EditorResizeGeometry::Apply(turned, start, 5, 0, 6, false, {}, false);
    EXPECT_NEAR(turned["widthMM"].get<double>(), 26, 1e-9);
    EXPECT_NEAR(turned["heightMM"].get<double>(), 10, 1e-9);
}

}
