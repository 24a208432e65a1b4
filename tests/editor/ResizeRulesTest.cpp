// Resizing's own rules: moving edges on whole millimetres, which elements keep their proportions,
// and text that follows its frame's width.
#include "EditorTestLabels.h"

#include "editor/ResizeRules.h"

#include <gtest/gtest.h>

namespace EditorTests {
namespace {

using Orvane::Core::MmPoint;
using Orvane::Core::MmRect;
using Orvane::Editor::ResizeRules;

// The handle says which edges move. A moving edge is rounded to a whole millimetre, and the result
// is the corrected drag, not the new frame. The offset along an axis where the handle has no edge
// comes back as it went in, like the 3 in the first row.
TEST(ResizeRulesTest, MovingEdgesLandOnWholeMillimetresAtLeastOneFromTheOtherSide)
{
    const MmRect frame {5, 10, 30, 20};
    struct Row {
        const char* name;
        int handle;
        double dx, dy;
        MmPoint result;
    };
    // The frame spans 5 to 35 across and 10 to 30 down. The right edge at 35 + 10.4 = 45.4 lands
    // on 45, giving 10. The left edge dragged to 45 stops at 34, one short of the right edge,
    // giving 29. The bottom dragged to -20 stops at 11, giving -19. Halves go to the even number:
    // 36.5 becomes 36 and 37.5 becomes 38.
    const Row rows[] = {
        {"right middle by 10.4", 5, 10.4, 3, {10, 3}},
        {"left middle past the right edge", 7, 40, 0, {29, 0}},
        {"top-left corner", 0, 0.6, -0.5, {1, 0}},
        {"bottom past the top", 6, 0, -50, {0, -19}},
        {"36.5 to even", 5, 1.5, 0, {1, 0}},
        {"37.5 to even", 5, 2.5, 0, {3, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ResizeRules::WholeMillimetreEdges(frame, row.handle, row.dx, row.dy), row.result);
    }
}

TEST(ResizeRulesTest, TextsAndBarcodesKeepTheirProportionsAndLinesOnlyWithShift)
{
    Json keeping = Rectangle(3, 0, 0, 10, 10);
    keeping["keepAspect"] = true;
    // A line ignores its own keepAspect flag; only Shift makes it keep proportions, whereas a
    // rectangle obeys either.
    Json line = Element(4, "line", 0, 0, 10, 0);
    line["keepAspect"] = true;
    struct Row {
        const char* name;
        Json element;
        bool shift;
        bool keeps;
    };
    const Row rows[] = {
        {"text", Text(1, 0, 0, 10, 5), false, true},
        {"barcode", Element(2, "qr", 0, 0, 10, 10), false, true},
        {"rectangle", Rectangle(5, 0, 0, 10, 10), false, false},
        {"rectangle asked to", keeping, false, true},
        {"line asked to", line, false, false},
        {"line with Shift", line, true, true},
        {"rectangle with Shift", Rectangle(5, 0, 0, 10, 10), true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ResizeRules::KeepsProportions(row.element, row.shift), row.keeps);
    }
}

TEST(ResizeRulesTest, ATextsFontFollowsItsWidthToHalfPointsWithinItsLimits)
{
    struct Row {
        const char* name;
        double size, oldWidth, newWidth, result;
    };
    // The size is multiplied by new width over old, rounded to half points and then limited. 10 *
    // 41 / 40 = 10.25 lies between 10 and 10.5 and goes to 10, the even count of halves.
    const Row rows[] = {
        {"40 to 50 mm", 10, 40, 50, 12.5},
        {"40 to 41 mm: 10.25 to even", 10, 40, 41, 10},
        {"unchanged width", 10, 40, 40, 10},
        {"never below 1 pt", 2, 40, 4, 1},
        {"never above 400 pt", 300, 10, 20, 400},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Json text = Text(1, 0, 0, row.newWidth, 5);
        text["fontSizePt"] = row.size;
        // The text already carries its new width, so the caller has to pass the old one.
        ResizeRules::ScaleTextWithFrame(text, row.oldWidth);
        EXPECT_EQ(text["fontSizePt"].get<double>(), row.result);
    }
    Json rectangle = Rectangle(2, 0, 0, 50, 5);
    rectangle["fontSizePt"] = 10;
    ResizeRules::ScaleTextWithFrame(rectangle, 40);
    EXPECT_EQ(rectangle["fontSizePt"].get<double>(), 10) << "only texts";
}

}
}
