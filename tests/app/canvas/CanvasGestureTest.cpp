// Real pointer input on the canvas: clicks and Shift-clicks, moves and rotations as one undo step
// each, the dead zone, a lost capture, resizing by a handle, drawing new objects, double clicks,
// swallowed presses, panning and the drawn cursors.
#include "CanvasFixture.h"

#include "canvas/CanvasCursors.h"

#include <chrono>
#include <cmath>

namespace CanvasTests {

using TestSupport::Element;
using TestSupport::Label;
using TestSupport::Rectangle;
using TestSupport::Text;

// The readers below call ElementOf afresh instead of keeping a copy, so the same expression gives
// the old value before a gesture and the new one after it.
class CanvasGestureTest : public CanvasFixture {
protected:
    // get<double> also converts a JSON integer, so a frame written as 10 compares equal to 10.0.
    double X(int n) const { return ElementOf(n)["xMM"].get<double>(); }
    double Y(int n) const { return ElementOf(n)["yMM"].get<double>(); }
    // An element without a numeric rotation counts as unturned, so this works before the first
    // turn as well.
    double Rotation(int n) const
    {
        const Json element = ElementOf(n);
        return element.contains("rotation") && element["rotation"].is_number() ? element["rotation"].get<double>() : 0;
    }
};

// At gives whole pixels. A drag's travel can thus be off by up to one pixel, about 0.26 mm at the
// 3.8 pixels per millimetre of zoom 1, and the tolerance of 0.3 leaves room for that. The travel
// of (10, 5) takes the frame from (10, 10) to (20, 15).
TEST_F(CanvasGestureTest, ADragMovesTheElementAsOneUndoStep)
{
    Open(Label(100, 50, {Rectangle(1, 10, 10, 20, 20)}));
    Drag(At(20, 20), At(30, 25));
    EXPECT_NEAR(X(1), 20, 0.3);
    EXPECT_NEAR(Y(1), 15, 0.3);
    EXPECT_EQ(UndoSteps(), 1U);
    EXPECT_EQ(Selected(), std::vector<std::string> {Guid(1)});
    EXPECT_TRUE(errors.empty());
}

TEST_F(CanvasGestureTest, AMoveInsideTheDeadZoneOnlySelects)
{
    Open(Label(100, 50, {Rectangle(1, 10, 10, 20, 20)}));
    // The offset is added after the conversion, so it is 3 by 2 screen pixels, about 3.6 along the
    // diagonal, whatever the scale. The position is then compared exactly, because nothing may be
    // written at all.
    Drag(At(20, 20), At(20, 20) + QPoint(3, 2));
    EXPECT_EQ(X(1), 10);
    EXPECT_EQ(Selected(), std::vector<std::string> {Guid(1)});
    EXPECT_EQ(UndoSteps(), 0U);
}

TEST_F(CanvasGestureTest, ALostCaptureCancelsTheDragWithoutAStep)
{
    Open(Label(100, 50, {Rectangle(1, 10, 10, 20, 20)}));
    Press(At(20, 20));
    // A move names no button as its cause; the button still held down goes into the buttons
    // argument, which is what marks this as a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(At(40, 30)), canvas->mapToGlobal(QPointF(At(40, 30))), Qt::NoButton,
        Qt::LeftButton, {});
    QCoreApplication::sendEvent(canvas, &move);
    // Without a running gesture the checks below would hold trivially, so the test stops here if
    // the drag has not begun.
    ASSERT_TRUE(engine.GestureRunning());
    // A modal window opening takes the focus.
    canvas->clearFocus();
    Settle();
    EXPECT_FALSE(canvas->GestureActive());
    EXPECT_FALSE(engine.GestureRunning());
    // The release arrives after the cancel and must not commit the move that was under way: the
    // element stays at 10 and no step appears.
    Release(At(40, 30));
    EXPECT_EQ(X(1), 10);
    EXPECT_EQ(UndoSteps(), 0U);
}

TEST_F(CanvasGestureTest, ShiftClickTogglesWithoutADrag)
{
    Open(Label(100, 50, {Rectangle(1, 10, 10, 10, 10), Rectangle(2, 40, 10, 10, 10)}));
    Press(At(15, 15));
    Release(At(15, 15));
    // Shift adds the second element to the selection; the next Shift-press on the same element
    // takes it out again.
    Press(At(45, 15), Qt::ShiftModifier);
    Release(At(45, 15), Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (std::vector<std::string> {Guid(1), Guid(2)}));
    // The travel of 15 mm both ways is far beyond the dead zone, so the element stays put because
    // of Shift and not because the move was too short.
    Drag(At(45, 15), At(60, 30), Qt::ShiftModifier);
    EXPECT_EQ(Selected(), std::vector<std::string> {Guid(1)});
    EXPECT_EQ(X(2), 40) << "Shift-click starts no drag";
    EXPECT_EQ(UndoSteps(), 0U);
}

TEST_F(CanvasGestureTest, PressingOneElementOfAGroupMovesTheWholeGroup)
{
    Json a = Rectangle(1, 10, 10, 10, 10);
    Json b = Rectangle(2, 40, 10, 10, 10);
    // The shared groupID is all that ties the two together. The third rectangle has none and must
    // keep its exact position.
    a["groupID"] = b["groupID"] = Guid(50);
    Open(Label(100, 50, {a, b, Rectangle(3, 70, 10, 10, 10)}));
    Drag(At(15, 15), At(25, 25));
    EXPECT_EQ(Selected(), (std::vector<std::string> {Guid(1), Guid(2)}));
    EXPECT_NEAR(X(1), 20, 0.3);
    EXPECT_NEAR(X(2), 50, 0.3);
    EXPECT_EQ(X(3), 70);
    // Two elements moved, yet undo has to bring both back at once.
    EXPECT_EQ(UndoSteps(), 1U);
}

TEST_F(CanvasGestureTest, TheRotateToolTurnsTheSelectionAboutItsCentre)
{
    Open(Label(100, 50, {Rectangle(1, 20, 10, 20, 20)}));
    // The tool is switched on with nothing selected, so the first press shows the refusal; the
    // same tool then serves both turns below.
    engine.SetRotateTool(true);
    EXPECT_FALSE(canvas->BeginAt(At(60, 40), false)) << "nothing editable selected: nothing happens";
    engine.Select(Guid(1));
    // About the centre (30, 20): from straight right to straight below is a quarter turn clockwise.
    Drag(At(45, 20), At(30, 35));
    EXPECT_NEAR(Rotation(1), 90, 1);
    EXPECT_EQ(UndoSteps(), 1U);
    // Seen from the centre the pointer goes from straight below to (-12, 14), that is from 90° to
    // about 130.6° clockwise. The nearest 15° step is 135. The check takes any exact multiple of
    // 15, since the first turn may be up to a degree off.
    Drag(At(30, 35), At(30 - 12, 20 + 14), Qt::ShiftModifier);
    EXPECT_EQ(std::fmod(Rotation(1), 15), 0) << "Shift rounds to 15° steps";
    EXPECT_EQ(UndoSteps(), 2U);
}

TEST_F(CanvasGestureTest, AHandleResizesToWholeMillimetres)
{
    Open(Label(100, 50, {Rectangle(1, 5, 10, 30, 20)}));
    engine.Select(Guid(1));
    // Handles come in screen coordinates, as BeginAt takes them. Index 5 is the middle of the
    // right edge and 7 that of the left.
    const QPointF right = canvas->ElementHandles(ElementOf(1), false)[5];
    ASSERT_TRUE(canvas->BeginAt(right, false));
    // The right edge starts at 5 + 30 = 35 mm and goes to 45.4, which rounds to 45. The edge is
    // what gets rounded, and the width follows as 45 - 5 = 40.
    canvas->MoveAt(right + QPointF(10.4 * canvas->Scale(), 0), false);
    canvas->EndAt();
    EXPECT_EQ(X(1), 5);
    EXPECT_EQ(ElementOf(1)["widthMM"].get<double>(), 40) << "the right edge at round(45.4)";
    EXPECT_EQ(UndoSteps(), 1U);

    // The first resize moved the handles, so they are asked for again.
    const QPointF left = canvas->ElementHandles(ElementOf(1), false)[7];
    ASSERT_TRUE(canvas->BeginAt(left, false));
    // This would put the left edge at 85 mm, far past the right one at 45. It stops at 44, which
    // keeps a width of 1 instead of turning the frame inside out.
    canvas->MoveAt(left + QPointF(80 * canvas->Scale(), 0), false);
    canvas->EndAt();
    EXPECT_EQ(X(1), 44) << "1 mm short of the right edge";
    EXPECT_EQ(ElementOf(1)["widthMM"].get<double>(), 1);
}

TEST_F(CanvasGestureTest, ATextWidenedByItsHandleScalesItsFont)
{
    Json text = Text(1, 10, 10, 40, 10);
    text["fontSizePt"] = 10;
    Open(Label(100, 50, {text}));
    engine.Select(Guid(1));
    const QPointF right = canvas->ElementHandles(ElementOf(1), false)[5];
    ASSERT_TRUE(canvas->BeginAt(right, false));
    // The width goes from 40 to 50 mm, a factor of 1.25, and the font follows from 10 to 12.5
    // points.
    canvas->MoveAt(right + QPointF(10 * canvas->Scale(), 0), false);
    canvas->EndAt();
    EXPECT_EQ(ElementOf(1)["fontSizePt"].get<double>(), 12.5);
}

TEST_F(CanvasGestureTest, CreationToolsMakeTheirRectangles)
{
    Open(Label(100, 50, {}));
    struct Row {
        const char* kind;
        double fromX, fromY, toX, toY;
        Orvane::Core::MmRect made;
    };
    // In the first three rows the pointer does not travel, so each kind gets its own default size
    // at the rounded start. In the fourth, size and start round separately: 14.9 - 12.45 = 2.45
    // gives a width of 2, where rounding both ends would give 15 - 12 = 3. The oval is drawn up
    // and to the left, and its rectangle is turned round to start at the smaller coordinates.
    const Row rows[] = {
        {"rectangle", 10.4, 7.6, 10.4, 7.6, {10, 8, 20, 20}},
        {"text", 10.4, 7.6, 10.4, 7.6, {10, 8, 20, 5}},
        {"line", 10.4, 7.6, 10.4, 7.6, {10, 8, 20, 0}},
        {"rectangle", 12.45, 3.51, 14.9, 3.53, {12, 4, 2, 0}},
        {"oval", 30, 20, 10, 5, {10, 5, 20, 15}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        std::vector<std::pair<std::string, Orvane::Core::MmRect>> made;
        const auto token = canvas->CreationCompleted.Subscribe(
            [&](const std::string& kind, const Orvane::Core::MmRect& rect) { made.emplace_back(kind, rect); });
        canvas->ChooseCreation(std::string(row.kind));
        // ToScreen keeps fractions of a pixel, unlike At, so 10.4 and 12.45 mm reach the rounding
        // unchanged.
        ASSERT_TRUE(canvas->BeginAt(canvas->ToScreen(row.fromX, row.fromY), false));
        canvas->MoveAt(canvas->ToScreen(row.toX, row.toY), false);
        canvas->EndAt();
        ASSERT_EQ(made.size(), 1U);
        EXPECT_EQ(made[0].first, row.kind);
        EXPECT_EQ(made[0].second, row.made);
        EXPECT_EQ(canvas->CreationKind(), std::nullopt) << "each tool draws one element";
        // The handler refers to this round's made, which is about to go out of scope, and it would
        // also answer the next round's drawing.
        canvas->CreationCompleted.Unsubscribe(token);
    }
}

TEST_F(CanvasGestureTest, ALineDrawnUpwardsRises)
{
    Open(Label(100, 50, {}));
    canvas->ChooseCreation(std::string("line"));
    Drag(At(10, 30), At(40, 10));
    // The rectangle of a new line has no direction, since its corners are put in order; this flag
    // keeps whether the line went up.
    EXPECT_TRUE(canvas->CreatedLineRises());
    // Finishing a line gives the tool back, so it has to be chosen again.
    canvas->ChooseCreation(std::string("line"));
    Drag(At(10, 10), At(40, 30));
    EXPECT_FALSE(canvas->CreatedLineRises());
}

TEST_F(CanvasGestureTest, APressSoonAfterAToolDialogIsSwallowed)
{
    Open(Label(100, 50, {Rectangle(1, 10, 10, 20, 20)}));
    canvas->IgnorePressesUntil(clock->Now() + std::chrono::milliseconds(600));
    // One millisecond before the deadline the press still has no effect. The second half below
    // passes 601, just beyond it.
    clock->Pass(std::chrono::milliseconds(599));
    Press(At(20, 20));
    Release(At(20, 20));
    EXPECT_TRUE(Selected().empty());
    clock->Pass(std::chrono::milliseconds(600));
    Press(At(15, 15));
    Release(At(15, 15));
    EXPECT_EQ(Selected(), std::vector<std::string> {Guid(1)}) << "the next press counts again";

    canvas->IgnorePressesUntil(clock->Now() + std::chrono::milliseconds(600));
    clock->Pass(std::chrono::milliseconds(601));
    // Clears what the earlier click selected, so the last check can hold only through the new
    // press.
    engine.SelectSet({});
    Press(At(25, 25));
    Release(At(25, 25));
    EXPECT_EQ(Selected(), std::vector<std::string> {Guid(1)});
}

TEST_F(CanvasGestureTest, ADoubleClickAsksToEditATextOrABarcode)
{
    Json locked = Text(3, 10, 35, 30, 8);
    locked["locked"] = true;
    Open(Label(100, 50,
        {Text(1, 10, 10, 30, 8), TestSupport::Barcode(2, "code128", 50, 5, 40, 15), locked,
            Rectangle(4, 60, 30, 20, 10)}));
    std::vector<std::string> texts;
    std::vector<std::string> codes;
    canvas->TextEditRequested.Subscribe([&](const std::string& id) { texts.push_back(id); });
    canvas->BarcodeEditRequested.Subscribe([&](const std::string& id) { codes.push_back(id); });
    // QTest sends the whole series of presses and releases of a double click, so the ordinary
    // click handling runs too.
    const auto doubleClick = [&](QPoint at) {
        QTest::mouseDClick(canvas, Qt::LeftButton, {}, at);
        Settle();
    };
    doubleClick(At(20, 14));
    doubleClick(At(70, 12));
    // The locked text gets the same double click as the first one but must raise no request.
    doubleClick(At(20, 39));
    doubleClick(At(70, 35));
    EXPECT_EQ(texts, std::vector<std::string> {Guid(1)});
    EXPECT_EQ(codes, std::vector<std::string> {Guid(2)});
    EXPECT_EQ(Selected(), std::vector<std::string> {Guid(4)}) << "on a rectangle: two clicks";
    EXPECT_EQ(UndoSteps(), 0U);
}

TEST_F(CanvasGestureTest, PanningMovesTheViewAndEditsNothing)
{
    Open(Label(100, 50, {Rectangle(1, 10, 10, 20, 20)}));
    const QPointF before = host->Offset();
    QTest::keyPress(canvas, Qt::Key_Space);
    ASSERT_TRUE(canvas->Panning());
    // The view moves under the pointer: what counts is the pointer's travel on the screen.
    const QPoint start = At(20, 20);
    // Taken before the view moves; afterwards the same canvas point would map to another place on
    // the screen.
    const QPointF global = canvas->mapToGlobal(QPointF(start));
    Press(start);
    // Both travels are measured from the start, not from one another. The view therefore ends at
    // 40, 30 and not at the sum 60, 45.
    for (const QPointF travel : {QPointF(-20, -15), QPointF(-40, -30)}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(start) + travel, global + travel, Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(canvas, &move);
    }
    // The release is given at the starting point, and the offset must still keep what the moves
    // made of it.
    Release(start);
    EXPECT_EQ(host->Offset(), before + QPointF(40, 30));
    EXPECT_EQ(X(1), 10);
    EXPECT_EQ(UndoSteps(), 0U);
    QTest::keyRelease(canvas, Qt::Key_Space);
    EXPECT_FALSE(canvas->Panning());
}

TEST_F(CanvasGestureTest, TheResizeCursorIsDrawnAgainOnlyWhenItsAngleChanges)
{
    Json turned = Rectangle(1, 30, 15, 30, 20);
    turned["rotation"] = 30;
    Open(Label(100, 50, {turned}));
    engine.Select(Guid(1));
    const auto handles = canvas->ElementHandles(ElementOf(1), false);
    // Returns the running total of drawings, so the order of the calls below matters: a number
    // that does not grow means the cursor was reused.
    const auto hover = [&](int handle) {
        canvas->UpdatePointerCursor(handles[static_cast<std::size_t>(handle)]);
        return canvas->Cursors().ResizeDrawings();
    };
    EXPECT_EQ(hover(0), 1);
    EXPECT_EQ(hover(2), 1) << "the same icon at the same angle";
    EXPECT_EQ(hover(1), 2);
    EXPECT_EQ(hover(3), 2);
    EXPECT_EQ(hover(5), 3);
    // The key joins the shape and its angle. Handle 4 uses the horizontal shape turned a further
    // quarter, 30 + 90 = 120, while handle 5 lies along the element's own 30°.
    EXPECT_EQ(Tamsel::CanvasCursors::ResizeKey(0, 30), "resize-diagonal:30");
    EXPECT_EQ(Tamsel::CanvasCursors::ResizeKey(4, 30), "resize-horizontal:120");
    EXPECT_EQ(Tamsel::CanvasCursors::ResizeKey(5, 30), "resize-horizontal:30");
    EXPECT_EQ(canvas->cursor().hotSpot(), QPoint(13, 13));
}

}
