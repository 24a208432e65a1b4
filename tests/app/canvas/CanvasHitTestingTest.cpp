// What lies under the pointer: handles in their order and tolerance, the rotation ring, elements by
// kind, and what a marquee takes.
#include "CanvasFixture.h"

namespace CanvasTests {

using TestSupport::Element;
using TestSupport::Label;
using TestSupport::Rectangle;
using TestSupport::Text;

// The tests open a label, aim at a point on the canvas and check what is found there, either by
// asking the canvas directly or by dragging a marquee and reading the selection. Handle and ring
// points are pixel offsets from the positions ElementHandles returns, while element and marquee
// points are label millimetres. The two helpers reduce a hit to a plain value, so that a miss can
// stand in a table beside the hits.
class CanvasHitTestingTest : public CanvasFixture {
protected:
    // Keeps the index alone, so with several elements selected the result does not tell whose
    // handle was hit.
    std::optional<int> HandleAt(QPointF point) const
    {
        const auto hit = canvas->TryHitHandle(point);
        return hit ? std::optional<int>(hit->Index) : std::nullopt;
    }
    // A miss gives an empty string, which the tables use as the expected id where nothing may be
    // hit.
    std::string HitAt(double xMM, double yMM) const
    {
        const auto hit = canvas->HitElementAt(canvas->ToScreen(xMM, yMM));
        return hit ? (*hit)["id"].get<std::string>() : "";
    }
};

TEST_F(CanvasHitTestingTest, HandlesAreHitWithinFourteenPixelsOrOneMillimetreInTheirOrder)
{
    // At 96 dpi and zoom 1 the 5 mm square is about 19 px wide, so the reaches of its corners and
    // edge middles overlap. The 30 × 20 mm one keeps them apart.
    Open(Label(100, 50, {Rectangle(1, 20, 20, 5, 5), Rectangle(2, 50, 20, 30, 20)}));
    engine.SelectSet(std::vector<std::string> {Guid(1), Guid(2)});
    const auto small = canvas->ElementHandles(ElementOf(1), false);
    const auto large = canvas->ElementHandles(ElementOf(2), false);
    struct Row {
        const char* name;
        double zoom;
        QPointF point;
        std::optional<int> handle;
    };
    // For the small square, 6 px right of the corner is only about 3.4 px from the edge middle at
    // 9.4 px, yet the corner wins: order decides, not distance.
    const Row rows[] = {
        {"just within 14 px left of a corner", 1, large[0] - QPointF(13.999, 0), 0},
        {"14.5 px left of it", 1, large[0] - QPointF(14.5, 0), std::nullopt},
        {"the right middle", 1, large[5] + QPointF(3, 3), 5},
        {"corner before edge middle", 1, small[0] + QPointF(6, 0), 0},
        {"the bottom middle", 1, large[6] + QPointF(0, 2), 6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(HandleAt(row.point), row.handle);
    }
    canvas->SetZoom(4);
    // Handle positions are in screen pixels, so those taken before the zoom no longer apply.
    const auto zoomed = canvas->ElementHandles(ElementOf(2), false);
    EXPECT_EQ(HandleAt(zoomed[2] + QPointF(15.1, 0)), 2) << "15.12 px: one millimetre at zoom 4";
    EXPECT_EQ(HandleAt(zoomed[2] + QPointF(15.2, 0)), std::nullopt);
}

TEST_F(CanvasHitTestingTest, LockedOrUnselectedElementsOfferNoHandles)
{
    Json locked = Rectangle(1, 20, 20, 30, 20);
    locked["locked"] = true;
    Open(Label(100, 50, {locked, Rectangle(2, 60, 20, 30, 20)}));
    // Each element fails one condition: the first is selected but locked, the second is unlocked
    // but not selected.
    engine.Select(Guid(1));
    EXPECT_EQ(HandleAt(canvas->ElementHandles(ElementOf(1), false)[0]), std::nullopt);
    EXPECT_EQ(HandleAt(canvas->ElementHandles(ElementOf(2), false)[0]), std::nullopt);
}

TEST_F(CanvasHitTestingTest, TheRotationRingLiesOutsideEachCornerAwayFromTheFrame)
{
    Open(Label(100, 50, {Rectangle(1, 30, 20, 30, 20)}));
    engine.Select(Guid(1));
    const QPointF corner = canvas->ElementHandles(ElementOf(1), false)[0];
    struct Row {
        const char* name;
        QPointF offset;
        bool inRing;
    };
    // Handle 0 is the upper left corner, so negative offsets lead away from the frame. The
    // diagonal rows lie about 20, 9.9 and 39.6 px out. The last two are also about 20 px away and
    // outside the frame, but run along its sides, so distance alone does not make the ring.
    const Row rows[] = {
        {"20 px out along the diagonal", {-14.2, -14.2}, true},
        {"within the handle's reach", {-7, -7}, false},
        {"beyond 38 px", {-28, -28}, false},
        {"left and a little below", {-20, 5}, true},
        {"right of the corner, above", {20, -1}, false},
        {"below the corner, to its left", {-1, 20}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(canvas->RotationCornerAt(corner + row.offset), row.inRing);
    }
}

TEST_F(CanvasHitTestingTest, ElementsAreHitByTheirKindsRules)
{
    Json line = Element(1, "line", 10, 20, 30, 0);
    Json turned = Text(2, 50, 10, 20, 10);
    turned["rotation"] = 45;
    Json hidden = Rectangle(3, 10, 35, 10, 10);
    hidden["hidden"] = true;
    Json locked = Rectangle(4, 30, 35, 10, 10);
    locked["locked"] = true;
    // Turned about its centre (85, 32), it covers x 83 to 87 and y 27 to 37. The point (81.5, 31)
    // lies in the unturned frame but 1.5 mm outside the turned one.
    Json rotated = Rectangle(5, 80, 30, 10, 4);
    rotated["rotation"] = 90;
    Open(Label(100, 50, {line, turned, hidden, locked, rotated}));
    struct Row {
        const char* name;
        double x, y;
        std::string id;
    };
    // The line's body spans y 20 to 20.5, so with 1 mm of tolerance it is hit from 19 to 21.5.
    const Row rows[] = {
        {"a line 0 high, within 1 mm below its half-millimetre body", 20, 21.4, Guid(1)},
        {"below that", 20, 21.6, ""},
        {"above it", 20, 18.9, ""},
        // The turned 20 × 10 frame's box reaches 60 ± 10.6 by 15 ± 10.6; its corner is outside the frame.
        {"a turned text in the corner of its box", 50.5, 5.5, Guid(2)},
        {"a hidden element", 15, 40, ""},
        {"a locked element", 35, 40, Guid(4)},
        {"a turned rectangle along its turned side", 85, 36, Guid(5)},
        {"a turned rectangle where it was before the turn", 81.5, 31, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(HitAt(row.x, row.y), row.id);
    }
}

TEST_F(CanvasHitTestingTest, TheTopmostElementIsHitFirst)
{
    Open(Label(100, 50, {Rectangle(1, 10, 10, 30, 30), Rectangle(2, 20, 20, 30, 20)}));
    // This point lies in both rectangles, and the later one in the list is on top; (12, 12) lies
    // in the first alone.
    EXPECT_EQ(HitAt(25, 25), Guid(2));
    EXPECT_EQ(HitAt(12, 12), Guid(1));
}

TEST_F(CanvasHitTestingTest, AMarqueeTakesWhatItOverlapsInEitherDirection)
{
    Open(Label(100, 50, {Rectangle(1, 10, 10, 10, 10), Rectangle(2, 30, 10, 10, 10), Rectangle(3, 60, 10, 10, 10)}));
    // Ends halfway across the second rectangle, so partial overlap is enough. Both ends of the
    // drag are on empty paper, where a press starts a marquee instead of moving an element.
    Drag(At(5, 5), At(35, 25));
    EXPECT_EQ(Selected(), (std::vector<std::string> {Guid(1), Guid(2)}));
    // Cleared so that the previous result cannot satisfy the next check.
    engine.SelectSet({});
    Drag(At(35, 25), At(5, 5));
    EXPECT_EQ(Selected(), (std::vector<std::string> {Guid(1), Guid(2)})) << "from lower right to upper left";
    engine.SelectSet({});
    // Stops exactly at x 30, the second rectangle's left edge, where the overlap has no width.
    Drag(At(5, 5), At(30, 25));
    EXPECT_EQ(Selected(), (std::vector<std::string> {Guid(1)})) << "touching an edge takes nothing";
}

TEST_F(CanvasHitTestingTest, AShiftMarqueeKeepsTheSelectionFirst)
{
    Open(Label(100, 50, {Rectangle(1, 10, 10, 10, 10), Rectangle(2, 30, 10, 10, 10), Rectangle(3, 60, 10, 10, 10)}));
    engine.Select(Guid(3));
    // The third rectangle starts at x 60, far beyond the marquee's end at 35, so it stays selected
    // only because Shift keeps it.
    Drag(At(5, 5), At(35, 25), Qt::ShiftModifier);
    EXPECT_EQ(engine.Selection().size(), 3U);
    // The base is remembered first, then what the marquee adds; the engine keeps document order.
    EXPECT_EQ(Selected(), (std::vector<std::string> {Guid(1), Guid(2), Guid(3)}));
}

}
