// Zoom of the canvas by Control + wheel in whole notches, and the status line that follows it.
#include "ShellFixture.h"

#include "mainwindow/inspector/PropertyInspector.h"
#include "mainwindow/navigation/CanvasNavigation.h"
#include "mainwindow/settings/WindowSettings.h"
#include "mainwindow/tools/DrawingTools.h"
#include "toolkit/scrolling/UScroll.h"

#include <QScrollBar>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QWheelEvent>

namespace {

using Element = DialogTestSupport::DialogFixture;

// Tests that need room to scroll and a known zoom begin with OpenShell. Those about the first fit
// or about having no document call Shell directly.
class ShellNavigationTest : public ShellFixture {
protected:
    std::unique_ptr<TamselShell> OpenShell()
    {
        auto shell = Shell();
        shell->Documents().OpenPath(LabelCopy());
        Settle();
        // Large enough that the workspace can scroll both ways.
        shell->Navigation().ZoomNow(4);
        Settle();
        return shell;
    }

    // Over the canvas, which sees the wheel first. A sent wheel event is not passed on to the
    // parents as a real one is, so the plain wheel goes to the viewport it would reach.
    static void Wheel(TamselShell& shell, int delta, Qt::KeyboardModifiers modifiers)
    {
        QWidget& canvas = shell.Canvas();
        QWidget& target = modifiers == Qt::NoModifier ? *Scroll(shell).viewport() : canvas;
        const QPointF at(target.width() / 2.0, target.height() / 2.0);
        // The turn is given as the angle delta, where 120 is one usual notch and a negative value
        // turns towards the user. The pixel delta stays empty, and the position is given both in
        // the target's own and in global coordinates.
        QWheelEvent wheel(at, target.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
            Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&target, &wheel);
        Settle();
    }

    static Tamsel::UScroll& Scroll(TamselShell& shell)
    {
        // The cast is to a reference, so a widget of another type throws std::bad_cast instead of
        // handing a null on to the callers.
        return dynamic_cast<Tamsel::UScroll&>(*Element::Element(shell, "editor.workspace.scroll"));
    }

    static int VerticalScroll(TamselShell& shell) { return Scroll(shell).verticalScrollBar()->value(); }
};

TEST_F(ShellNavigationTest, ControlWheelZoomsOneStepPerWholeNotch)
{
    const auto shell = OpenShell();
    Wheel(*shell, 120, Qt::ControlModifier);
    // One notch in multiplies by 1.08: 4 becomes 4.32. One notch out multiplies by 0.92, giving
    // 3.9744, so a turn in and back does not return to 4.
    EXPECT_NEAR(shell->Canvas().Zoom(), 4 * 1.08, 1e-9);
    Wheel(*shell, -120, Qt::ControlModifier);
    EXPECT_NEAR(shell->Canvas().Zoom(), 4 * 1.08 * 0.92, 1e-9);

    const double before = shell->Canvas().Zoom();
    for (int event = 0; event < 7; ++event) {
        Wheel(*shell, 15, Qt::ControlModifier);
    }
    // Seven events of 15 add up to 105, short of 120. The comparison is exact because a part of a
    // notch must leave the zoom untouched, not nearly so.
    EXPECT_EQ(shell->Canvas().Zoom(), before) << "seven eighths of a notch";
    Wheel(*shell, 15, Qt::ControlModifier);
    EXPECT_NEAR(shell->Canvas().Zoom(), before * 1.08, 1e-9) << "the eighth completes the notch";

    // A turn back drops what was left of the other direction.
    const double turned = shell->Canvas().Zoom();
    // Nothing is left over here, since the eighth event made exactly 120. Counting starts again at
    // each turn, so 60, -60 and 60 never complete a notch in either direction.
    Wheel(*shell, 60, Qt::ControlModifier);
    Wheel(*shell, -60, Qt::ControlModifier);
    Wheel(*shell, 60, Qt::ControlModifier);
    EXPECT_EQ(shell->Canvas().Zoom(), turned);
}

TEST_F(ShellNavigationTest, APinchZoomsByItsValueAndOtherGesturesPassOn)
{
    const auto shell = OpenShell();
    QWidget& canvas = shell->Canvas();
    const QPointF at(canvas.width() / 2.0, canvas.height() / 2.0);
    const auto gesture = [&](Qt::NativeGestureType type, double value) {
        // The event is made by hand as a two-finger gesture at the middle of the canvas and sent
        // straight to it, so no touch device is needed.
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, at, at, canvas.mapToGlobal(at), value, {});
        QCoreApplication::sendEvent(&canvas, &event);
        Settle();
    };
    const double zoom = shell->Canvas().Zoom();
    gesture(Qt::ZoomNativeGesture, 0.25);
    // The value is the change relative to the present size, so 0.25 multiplies the zoom by 1.25.
    EXPECT_NEAR(shell->Canvas().Zoom(), zoom * 1.25, 1e-9);
    // If the 30 were taken for a pinch, the zoom would grow 31 times; it has to stay where the
    // pinch left it.
    gesture(Qt::RotateNativeGesture, 30);
    EXPECT_NEAR(shell->Canvas().Zoom(), zoom * 1.25, 1e-9);
}

TEST_F(ShellNavigationTest, AFitHoldsWhileTheWindowChangesSizeUntilTheUserZoomsOrScrolls)
{
    // Shell is used instead of OpenShell, whose ZoomNow(4) would already have ended the fit that
    // opening a label brings.
    auto shell = Shell();
    shell->Documents().OpenPath(LabelCopy());
    Settle();
    const double fitted = shell->Canvas().Zoom();
    Resize(*shell, 1000, 640);
    const double refitted = shell->Canvas().Zoom();
    EXPECT_NE(refitted, fitted);
    RunCommand(*shell, "fit");
    // An exact match is possible because the workspace has not changed size since the automatic
    // fit.
    EXPECT_EQ(shell->Canvas().Zoom(), refitted) << "fitted again to the workspace as it stands";

    shell->Navigation().ZoomNow(2);
    Resize(*shell, 1280, 800);
    EXPECT_EQ(shell->Canvas().Zoom(), 2) << "a zoom of the user's own stays";

    RunCommand(*shell, "fit");
    // The fit is taken up again just before, so only this scroll can end it. The zoom read next is
    // then what the resize must leave alone.
    Wheel(*shell, -120, Qt::NoModifier);
    const double scrolled = shell->Canvas().Zoom();
    Resize(*shell, 1000, 640);
    EXPECT_EQ(shell->Canvas().Zoom(), scrolled) << "so does the place the user scrolled to";
}

TEST_F(ShellNavigationTest, ThePlainWheelScrollsAndPendingInputBlocksTheZoom)
{
    const auto shell = OpenShell();
    const double zoom = shell->Canvas().Zoom();
    // From the top, so that there is room to scroll down.
    Scroll(*shell).verticalScrollBar()->setValue(0);
    Settle();
    const int top = VerticalScroll(*shell);

    Wheel(*shell, -120, Qt::NoModifier);
    EXPECT_EQ(shell->Canvas().Zoom(), zoom);
    EXPECT_GT(VerticalScroll(*shell), top) << "the plain wheel scrolls down";

    FakeInspectorInput input;
    *input.pending = true;
    // The inspector gets its own copy, made after the pending flag was set, so it reports waiting
    // input from the start.
    shell->Inspector().SetInput(std::make_unique<FakeInspectorInput>(input));
    EXPECT_FALSE(shell->Navigation().CanZoom());
    // CanZoom has already said no; this sends a whole notch to show that the wheel heeds the same
    // rule.
    Wheel(*shell, 120, Qt::ControlModifier);
    EXPECT_EQ(shell->Canvas().Zoom(), zoom) << "typed values wait: no zoom";
}

TEST_F(ShellNavigationTest, TheStatusLineFollowsTheZoomTheUnitsAndTheCount)
{
    const auto shell = OpenShell();
    shell->Navigation().ZoomNow(1.5);
    Settle();
    // Sizes use a decimal comma and drop empty decimals. A change to centimetres turns 58,5 × 40
    // into 5,85 × 4 and leaves the zoom and the object count as they were.
    EXPECT_EQ(Element::Text(*shell, "editor.status"), QStringLiteral("58,5 × 40 мм · 150% · 1 объект"));

    shell->UserSettings().ChangeUnits("cm");
    Settle();
    EXPECT_EQ(Element::Text(*shell, "editor.status"), QStringLiteral("5,85 × 4 см · 150% · 1 объект"));
}

TEST_F(ShellNavigationTest, ToolsNeedADocumentAndThoseWhoseWindowsComeLaterDoNothing)
{
    const auto shell = Shell();
    // Without a document the request is dropped and "select" stays the current tool. The same call
    // at the end of the test succeeds, so the open label makes the difference.
    shell->Drawing().Run("rectangle");
    EXPECT_EQ(shell->Drawing().Current(), "select");
    EXPECT_FALSE(shell->Navigation().CanZoom());

    shell->Documents().OpenPath(LabelCopy());
    Settle();
    const std::size_t elements = shell->Author().Elements().size();
    for (const std::string tool : {"symbols"}) {
        SCOPED_TRACE(tool);
        shell->Drawing().Run(tool);
        EXPECT_EQ(shell->Drawing().Current(), "select");
        EXPECT_EQ(shell->Author().Elements().size(), elements);
        // The tool is refused in two places: its button is disabled, and running it by name
        // changes neither the tool nor the label.
        EXPECT_FALSE(Element::Button(*shell, "editor.tools." + tool)->isEnabled());
    }
    shell->Drawing().Run("rectangle");
    EXPECT_EQ(shell->Drawing().Current(), "rectangle");
}

}
