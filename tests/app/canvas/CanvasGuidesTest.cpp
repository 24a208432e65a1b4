// Placing precisely on the canvas: moves snapping to guides and other elements with the smart
// guides shown, guides dragged out of the rulers, moved with Shift and dropped back on their
// ruler, and resizing by the rulers' markers.
#include "CanvasFixture.h"

#include "editor/DocumentGuides.h"
#include "rendering/ink/SceneGeometry.h"

#include <QImage>
#include <QPainter>

namespace CanvasTests {

using Orvane::Editor::DocumentGuides;
using TestSupport::Label;
using TestSupport::Rectangle;

namespace {

    // Takes the label by value, so the caller's copy stays as it was. A guides list already there
    // is replaced.
    Json WithGuides(Json label, const std::vector<Json>& guides)
    {
        label["guides"] = guides;
        return label;
    }

    // Identifiers start from 800, so guide 1 is Guid(801) and does not collide with the low
    // numbers used for elements.
    Json Guide(int n, const char* orientation, double position)
    {
        return Json {{"id", Guid(800 + n)}, {"orientation", orientation}, {"positionMM", position}};
    }

}

// The ruler points mix two measures: along the ruler they follow the label's millimetres through
// ToScreen, across it they stay 15 pixels from the viewport's origin and so keep to the band
// wherever the label lies.
class CanvasGuidesTest : public CanvasFixture {
protected:
    const Json& Document() const { return *engine.Document()->CurrentShared(); }
    // Reads the current document on each call, so it can be compared before and after an edit.
    std::vector<Orvane::Editor::GuideLine> Guides() const { return DocumentGuides::Of(Document()); }
    double X(int n) const { return ElementOf(n)["xMM"].get<double>(); }
    // A point of the top ruler above the label millimetre x, and of the left one beside y.
    QPointF TopRuler(double xMM) const { return {canvas->ToScreen(xMM, 0).x(), canvas->ViewportOrigin().y() + 15}; }
    QPointF LeftRuler(double yMM) const { return {canvas->ViewportOrigin().x() + 15, canvas->ToScreen(0, yMM).y()}; }
    QPointF Screen(double xMM, double yMM) const { return canvas->ToScreen(xMM, yMM); }
    // What an element draws, which snapping and the markers go by.
    Orvane::Core::MmRect Drawn(int n) const
    {
        // The bounds are dereferenced unchecked, so the element must exist in the scene and draw
        // something.
        return *Orvane::Rendering::SceneGeometry::VisibleBounds(engine.VisibleScene(), Guid(n));
    }
};

TEST_F(CanvasGuidesTest, AMoveSnapsToAGuideWithItsSmartGuideElseLandsOnWholeMillimetres)
{
    Open(WithGuides(Label(100, 50, {Rectangle(1, 10, 10, 20, 10)}), {Guide(1, "vertical", 36)}));
    engine.Select(Guid(1));
    // How far the drawing reaches beyond the frame, whose right side is at 10 + 20 = 30 mm.
    // Snapping puts the drawn edge on the guide, so the frame stops short by this much.
    const double overhang = Drawn(1).x + Drawn(1).width - 30;
    ASSERT_TRUE(canvas->BeginAt(Screen(20, 15), false));
    // The right edge would be at 35.2 mm, 0.8 from the guide.
    canvas->MoveAt(Screen(25.2, 15.3), false);
    ASSERT_TRUE(canvas->VerticalSmartGuide());
    EXPECT_EQ(*canvas->VerticalSmartGuide(), 36);
    // No horizontal guide exists to snap to; the 0.3 mm downwards is simply rounded away, which
    // leaves y at 10.
    EXPECT_FALSE(canvas->HorizontalSmartGuide());
    canvas->EndAt();
    EXPECT_FALSE(canvas->VerticalSmartGuide()) << "cleared when the gesture ends";
    EXPECT_NEAR(X(1) + 20 + overhang, 36, 1e-4) << "the drawn edge on the guide";
    EXPECT_NEAR(ElementOf(1)["yMM"].get<double>(), 10, 1e-9);

    ASSERT_TRUE(canvas->BeginAt(Screen(20, 15), false));
    // The frame now starts at 16 less the overhang, and 2.7 more makes about 18.7, rounded to 19.
    // The right edge would be near 38.7, too far from the guide at 36 to be caught.
    canvas->MoveAt(Screen(22.7, 15), false);
    canvas->EndAt();
    EXPECT_NEAR(X(1), 19, 1e-9) << "far from the guide: the frame on a whole millimetre";
    EXPECT_EQ(UndoSteps(), 2U);
}

TEST_F(CanvasGuidesTest, AGuideDraggedOutOfTheTopRulerIsOneStepAndShowsTheGuides)
{
    Json label = Label(100, 50, {});
    // Starting with hidden guides shows that drawing one out also turns them on, within the same
    // undo step.
    label["guidesVisible"] = false;
    Open(label);
    const QPoint from = TopRuler(20).toPoint();
    Drag(from, Screen(20, 12.5).toPoint());
    ASSERT_EQ(Guides().size(), 1U);
    EXPECT_FALSE(Guides()[0].Vertical);
    // The expected value is computed from the same rounded pixel the drag ends on, so the
    // pointer's rounding does not count against the result.
    EXPECT_NEAR(Guides()[0].PositionMM, canvas->ToMM(QPointF(Screen(20, 12.5).toPoint())).y, 0.3);
    // The length of a GUID written with its hyphens.
    EXPECT_EQ(Guides()[0].Id.size(), 36U);
    EXPECT_TRUE(DocumentGuides::Visible(Document()));
    EXPECT_EQ(UndoSteps(), 1U);
    EXPECT_EQ(canvas->SelectedGuide(), Guides()[0].Id);

    // The corner square takes the press and does nothing.
    const QPointF corner = canvas->ViewportOrigin() + QPointF(10, 10);
    Drag(corner.toPoint(), Screen(30, 30).toPoint());
    EXPECT_EQ(Guides().size(), 1U);
    EXPECT_EQ(UndoSteps(), 1U);
    EXPECT_FALSE(canvas->GestureActive());
    EXPECT_TRUE(errors.empty());
}

TEST_F(CanvasGuidesTest, ShiftHoldsTheGuideToWholeMillimetresAndLettingGoKeepsItThere)
{
    Open(WithGuides(Label(100, 50, {}), {Guide(1, "horizontal", 10.2)}));
    const QPointF on = Screen(40, 10.2);
    ASSERT_TRUE(canvas->BeginAt(on, false));
    ASSERT_TRUE(canvas->GuideDragging());
    // Taking hold of the guide does not round it yet; it keeps its 10.2 until Shift or a move.
    EXPECT_NEAR(*canvas->GuideDragPosition(), 10.2, 1e-9);

    // Shift going down without a move rounds at once.
    QTest::keyPress(canvas, Qt::Key_Shift);
    EXPECT_EQ(*canvas->GuideDragPosition(), 10);
    // One pixel is about 0.26 mm, so the guide would be near 10.46 and still rounds to 10.
    canvas->MoveAt(on + QPointF(0, 1), true);
    EXPECT_EQ(*canvas->GuideDragPosition(), 10);
    // Up again: the guide stays at 10 and follows the pointer from there.
    QTest::keyRelease(canvas, Qt::Key_Shift);
    EXPECT_NEAR(*canvas->GuideDragPosition(), 10, 1e-9);
    // One more millimetre from where Shift was let go. The result is 11 and not 11.46, because the
    // drag now counts from the rounded position and the pointer's place at that moment.
    canvas->MoveAt(on + QPointF(0, 1 + canvas->Scale()), false);
    EXPECT_NEAR(*canvas->GuideDragPosition(), 11, 1e-9);
    canvas->EndAt();
    ASSERT_EQ(Guides().size(), 1U);
    EXPECT_NEAR(Guides()[0].PositionMM, 11, 1e-9);
}

TEST_F(CanvasGuidesTest, AGuideDroppedOnItsOwnRulerGoesInOneStepAndOnTheOtherStays)
{
    Open(WithGuides(Label(100, 50, {}), {Guide(1, "vertical", 30), Guide(2, "horizontal", 20)}));
    // A vertical guide belongs to the left ruler, so dropping it there removes it. The press is at
    // y 40, clear of the horizontal guide at 20.
    Drag(Screen(30, 40).toPoint(), LeftRuler(40).toPoint());
    ASSERT_EQ(Guides().size(), 1U);
    EXPECT_EQ(Guides()[0].Id, Guid(802));
    EXPECT_EQ(UndoSteps(), 1U);
    EXPECT_FALSE(canvas->SelectedGuide());
    engine.History(false);
    EXPECT_EQ(Guides().size(), 2U) << "one undo step brings it back";

    // A horizontal guide dropped on the left ruler lands there.
    Drag(Screen(60, 20).toPoint(), LeftRuler(35).toPoint());
    EXPECT_EQ(Guides().size(), 2U);
    // The left ruler is not this guide's own, so the drop counts as an ordinary move to y 35. The
    // undo put both guides back in their old order, which is why it is second.
    EXPECT_NEAR(Guides()[1].PositionMM, 35, 0.3);
}

TEST_F(CanvasGuidesTest, LockedGuidesRefuseAndHiddenOnesDoNotReact)
{
    Json locked = WithGuides(Label(100, 50, {}), {Guide(1, "vertical", 30)});
    locked["guidesLocked"] = true;
    Open(locked);
    EXPECT_FALSE(canvas->GuidePress(Screen(30, 20)));
    // The lock also stops new guides from being drawn out of the ruler.
    EXPECT_FALSE(canvas->GuidePress(TopRuler(50)));
    EXPECT_TRUE(canvas->SelectGuideAt(Screen(30, 20))) << "a locked guide can still be selected";
    // The locked guide is selected at this moment, so the delete has a target and must still leave
    // it.
    canvas->DeleteGuide();
    EXPECT_EQ(Guides().size(), 1U);

    Json hidden = WithGuides(Label(100, 50, {}), {Guide(1, "vertical", 30)});
    hidden["guidesVisible"] = false;
    // The new document replaces the locked one, so what follows depends on visibility alone.
    engine.Document()->New(hidden, false);
    EXPECT_FALSE(canvas->SelectGuideAt(Screen(30, 20)));
    EXPECT_FALSE(canvas->GuidePress(Screen(30, 20)));
}

TEST_F(CanvasGuidesTest, DeleteRemovesTheSelectedGuideAsOneStep)
{
    Open(WithGuides(Label(100, 50, {Rectangle(1, 10, 10, 10, 10)}), {Guide(1, "vertical", 30)}));
    engine.Select(Guid(1));
    // Four pixels beside the line still counts as on the guide.
    ASSERT_TRUE(canvas->SelectGuideAt(Screen(30, 40) + QPointF(4, 0)));
    EXPECT_TRUE(Selected().empty()) << "selecting a guide clears the element selection";
    canvas->DeleteGuide();
    EXPECT_TRUE(Guides().empty());
    EXPECT_EQ(UndoSteps(), 1U);
    EXPECT_FALSE(canvas->SelectedGuide());
}

TEST_F(CanvasGuidesTest, AMarkerPressResizesTheSelectionAndAFartherOneMakesAGuide)
{
    Open(Label(100, 50, {Rectangle(1, 10, 10, 20, 10)}));
    engine.Select(Guid(1));
    const QRectF markers = *canvas->RulerMarkerFrame();
    // The markers stand at the drawn bounds, which can reach past the frame.
    EXPECT_NEAR(markers.right(), Screen(Drawn(1).x + Drawn(1).width, 0).x(), 1e-6);

    // Six pixels off the edge the press still takes the marker, while the one at 60 mm below is
    // out of reach and starts a guide.
    const QPointF right = TopRuler(30) + QPointF(6, 0);
    ASSERT_TRUE(canvas->BeginAt(right, false));
    EXPECT_TRUE(canvas->RulerResizing());
    EXPECT_FALSE(canvas->RulerGroupMode());
    // The move is measured from the press, so the 6 pixels do not add to it: the edge goes from 30
    // to 40.4, rounds to 40, and leaves a width of 40 - 10 = 30.
    canvas->MoveAt(right + QPointF(10.4 * canvas->Scale(), 0), false);
    canvas->EndAt();
    EXPECT_EQ(ElementOf(1)["widthMM"].get<double>(), 30) << "the right edge at round(40.4)";
    EXPECT_EQ(X(1), 10);

    ASSERT_TRUE(canvas->BeginAt(TopRuler(60), false));
    EXPECT_TRUE(canvas->GuideDragging());
    canvas->Cancel();
    EXPECT_TRUE(Guides().empty()) << "a cancelled guide drag changes nothing";
}

TEST_F(CanvasGuidesTest, TheStripsOverTheBarsEndsContinueTheTopAndTheLeftRuler)
{
    Open(Label(100, 50, {}));
    // Ticks every 2 mm (7.6 px) at zoom 1: a long strip crosses several along its length.
    const auto ticksAlong = [&](bool verticalBar, QSize size) {
        QImage strip(size, QImage::Format_RGB32);
        strip.fill(Qt::white);
        QPainter painter(&strip);
        canvas->RenderRulerExtension(painter, verticalBar, size);
        // The painter has to be finished before the image's pixels are read.
        painter.end();
        const QRgb backing = strip.pixel(0, 0);
        int changes = 0;
        // Along the band's inner edge, where every tick ends.
        for (int i = 1; i < (verticalBar ? size.width() : size.height()); ++i) {
            const QPoint at = verticalBar ? QPoint(i, 28) : QPoint(28, i);
            const QPoint before = verticalBar ? QPoint(i - 1, 28) : QPoint(28, i - 1);
            // Counts changes from the background to something else, so a tick several pixels wide
            // still counts once.
            changes += strip.pixel(at) != backing && strip.pixel(before) == backing;
        }
        return changes;
    };
    // 60 pixels at 7.6 per tick hold about 7.9 ticks; 6 leaves room for where the first one falls.
    EXPECT_GE(ticksAlong(true, QSize(60, 30)), 6) << "over the vertical bar: the top ruler goes on";
    EXPECT_GE(ticksAlong(false, QSize(30, 60)), 6) << "over the horizontal bar: the left ruler goes on";
}

TEST_F(CanvasGuidesTest, ATurnedSingleObjectScalesAsAGroupAndLockedOnesDoNothing)
{
    Json turned = Rectangle(1, 10, 10, 20, 10);
    turned["rotation"] = 90;
    Json locked = Rectangle(2, 50, 10, 20, 10);
    locked["locked"] = true;
    Open(Label(100, 50, {turned, locked}));
    engine.Select(Guid(1));
    const QRectF markers = *canvas->RulerMarkerFrame();
    // Turned by 90 degrees, its drawn box is 10 wide: 15 to 25 mm.
    EXPECT_NEAR(markers.left(), Screen(15, 0).x(), 0.5);
    ASSERT_TRUE(canvas->BeginAt(QPointF(markers.left(), TopRuler(0).y()), false));
    EXPECT_TRUE(canvas->RulerResizing());
    // A single element normally resizes by itself; once turned, it goes the way of a group.
    EXPECT_TRUE(canvas->RulerGroupMode());
    canvas->Cancel();

    engine.Select(Guid(2));
    // A locked element still has markers, so the press lands right on one. It is refused and must
    // not fall through to drawing a guide.
    const QRectF lockedMarkers = *canvas->RulerMarkerFrame();
    EXPECT_FALSE(canvas->BeginAt(QPointF(lockedMarkers.left(), TopRuler(0).y()), false));
    EXPECT_FALSE(canvas->GuideDragging()) << "no guide either";
    EXPECT_FALSE(canvas->GestureActive());
}

TEST_F(CanvasGuidesTest, AHandleResizeSnapsTheDrawnEdgeToAnotherElement)
{
    Open(Label(100, 50, {Rectangle(1, 10, 10, 20, 10), Rectangle(2, 40.6, 30, 10, 10)}));
    engine.Select(Guid(1));
    const QPointF right = canvas->ElementHandles(ElementOf(1), false)[5];
    ASSERT_TRUE(canvas->BeginAt(right, false));
    // The frame's edge would come to 40 mm, a whole number already. The neighbour's edge near 40.6
    // is close enough to win over that.
    canvas->MoveAt(right + QPointF(10 * canvas->Scale(), 0), false);
    ASSERT_TRUE(canvas->VerticalSmartGuide());
    EXPECT_NEAR(*canvas->VerticalSmartGuide(), Drawn(2).x, 1e-6);
    canvas->EndAt();
    EXPECT_NEAR(Drawn(1).x + Drawn(1).width, Drawn(2).x, 1e-4) << "the drawn edge, not the frame";
}

}
