// The canvas control: its construction, its display switches and the pointer input it routes into
// gestures.
#include "canvas/PaperCanvas.h"

#include "appearance/styles/InterfaceStyles.h"
#include "editor/StageEditor.h"
#include "rendering/scene/model/Scene.h"
#include "rendering/session/TextShaper.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/input/DoubleClick.h"
#include "toolkit/input/PointerCapture.h"
#include "toolkit/input/RoutedInput.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include <utility>

namespace Tamsel {

namespace {

    // Feeds pointer presses, moves and releases into the gesture methods BeginAt, MoveAt and
    // EndAt, holding the mouse captured from a press that starts a gesture until its release.
    // pointerHeld_ ties the steps together: it is cleared before the capture is let go, so that
    // CaptureLost can tell a finished gesture from an interrupted one. Exceptions thrown by a
    // gesture go to the error callback through Report. The display switches and scene changes ask
    // for a repaint, and hiding the canvas cancels the gesture and drops what was kept for
    // drawing.
    Orvane::Rendering::CoverageMaskCache* MasksOf(StageEditor& engine)
    {
        // Null without a shaper, which LabelRaster accepts.
        return engine.Shaper() ? &engine.Shaper()->Session().CoverageMasks() : nullptr;
    }

    QPointF Local(const QWidget& widget, const QEvent& event)
    {
        // An event's own position is relative to the widget that received it, so the global one is
        // mapped to this widget instead. The cast is unchecked: pass mouse events only.
        return widget.mapFromGlobal(static_cast<const QMouseEvent&>(event).globalPosition());
    }

    bool ShiftHeld(const QEvent& event)
    {
        return static_cast<const QInputEvent&>(event).modifiers() & Qt::ShiftModifier;
    }

}

PaperCanvas::PaperCanvas(StageEditor& engine, ErrorCallback onError, UiContext& context, QWidget* parent)
    : QWidget(parent),
      engine_(engine),
      onError_(std::move(onError)),
      context_(context),
      clock_(UiClock::System()),
      raster_(MasksOf(engine))
{
    binding_ = std::make_unique<UiBinding>(context.Styles(), this,
        UiContext::Describe("editor.canvas.selection", "Выделение и маркеры · холст", "service", "", std::nullopt),
        [this] { update(); });
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends moves only while a button is down, and the cursor and tips would
    // not follow a hovering pointer.
    setMouseTracking(true);
    changedSubscription_ = engine_.Changed.Subscribe([this] { EngineChanged(); });
    RegisterInput(context);
    ResizeSurface();
}

PaperCanvas::~PaperCanvas()
{
    // The subscribed callback holds this canvas, so it must be gone before the canvas is.
    engine_.Changed.Unsubscribe(changedSubscription_);
    if (PointerCapture::Captured() == this) {
        // Cleared first, so that a CaptureLost called by the release does not cancel a gesture on
        // a canvas being destroyed.
        pointerHeld_ = false;
        PointerCapture::Release();
    }
}

void PaperCanvas::RegisterInput(UiContext& context)
{
    // Before the double-press detector, whose action needs the press position.
    RoutedInput::Add(context, *this, RoutedKind::PointerPressed, RoutedPhase::Preview,
        [this](QEvent& event, RoutedEvent&) { lastPress_ = Local(*this, event); }, HandledEvents::Heard);
    DoubleClick::Attach(context, *this, [this] { return BeginValueEditAt(lastPress_); }, nullptr);
    // Adapts a member handler to routed input. What it reports as handled is marked on both the
    // routed event and the Qt event; otherwise both are left as they came.
    const auto route = [this](void (PaperCanvas::*handler)(QEvent&, bool&)) {
        return [this, handler](QEvent& event, RoutedEvent& routed) {
            bool handled = false;
            (this->*handler)(event, handled);
            if (handled) {
                routed.Handled = true;
                event.accept();
            }
        };
    };
    RoutedInput::Add(context, *this, RoutedKind::PointerPressed, RoutedPhase::Bubble, route(&PaperCanvas::Pressed));
    RoutedInput::Add(context, *this, RoutedKind::PointerMoved, RoutedPhase::Bubble, route(&PaperCanvas::Moved));
    RoutedInput::Add(context, *this, RoutedKind::PointerReleased, RoutedPhase::Bubble, route(&PaperCanvas::Released));
    // Shift going down or up moves a dragged guide onto or off whole millimetres at once.
    for (const RoutedKind kind : {RoutedKind::KeyDown, RoutedKind::KeyUp}) {
        // The event is not marked handled, so Shift still reaches other listeners.
        RoutedInput::Add(context, *this, kind, RoutedPhase::Bubble, [this, kind](QEvent& event, RoutedEvent&) {
            if (static_cast<const QKeyEvent&>(event).key() == Qt::Key_Shift) {
                ShiftChanged(kind == RoutedKind::KeyDown);
            }
        });
    }
}

void PaperCanvas::Pressed(QEvent& event, bool& handled)
{
    if (static_cast<const QMouseEvent&>(event).button() != Qt::LeftButton) {
        return;
    }
    if (ignorePressesUntil_ && clock_->Now() < *ignorePressesUntil_) {
        // The deadline goes with the first press it swallows: a second press, even before that
        // moment, works as usual.
        ignorePressesUntil_.reset();
        handled = true;
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const QPointF point = Local(*this, event);
    try {
        if (BeginAt(point, ShiftHeld(event))) {
            UpdatePointerCursor(point);
            pointerHeld_ = true;
            // Kept in screen coordinates for panning: a pointer now 30 px to the right of it
            // counts as 30 px right of the press, however far the canvas has scrolled meanwhile.
            pressGlobal_ = static_cast<const QMouseEvent&>(event).globalPosition();
            PointerCapture::Capture(context_, *this, [this] { CaptureLost(); });
        }
    } catch (...) {
        Report(std::current_exception());
        return;
    }
    // Also reached when BeginAt started nothing; a press that threw has returned above, unhandled.
    handled = true;
}

void PaperCanvas::Moved(QEvent& event, bool& handled)
{
    const QPointF point = Local(*this, event);
    if (!gesture_.Active) {
        UpdatePointerCursor(point);
        ShowVariableTip(point);
        return;
    }
    // A gesture that no press here started, such as one begun by calling BeginAt directly, does
    // not follow the mouse.
    if (!pointerHeld_) {
        return;
    }
    // The view moves under the pointer while it pans: the pointer's travel on the screen counts.
    const QPointF at = panning_
        ? gesture_.Press + (static_cast<const QMouseEvent&>(event).globalPosition() - pressGlobal_)
        : point;
    try {
        MoveAt(at, ShiftHeld(event));
    } catch (...) {
        // Cancelled before the callback hears of the error, so the gesture does not run on beneath
        // it.
        Cancel();
        Report(std::current_exception());
    }
    handled = true;
}

void PaperCanvas::Released(QEvent& event, bool& handled)
{
    if (!gesture_.Active || !pointerHeld_ || static_cast<const QMouseEvent&>(event).button() != Qt::LeftButton) {
        return;
    }
    pointerHeld_ = false;
    try {
        EndAt();
    } catch (...) {
        Report(std::current_exception());
    }
    // Reached after a failed EndAt too, so an error does not leave the mouse captured.
    PointerCapture::Release();
    UpdatePointerCursor(Local(*this, event));
    handled = true;
}

void PaperCanvas::CaptureLost()
{
    // Our own release after a finished gesture ends the capture too; only a loss cancels.
    if (std::exchange(pointerHeld_, false)) {
        Cancel();
    }
}

void PaperCanvas::Report(std::exception_ptr error) const
{
    if (onError_) {
        onError_(std::move(error));
    }
}

bool PaperCanvas::PickerActive() const
{
    return context_.Styles().PickerRunning();
}

bool PaperCanvas::WindowActive() const
{
    return window() && window()->isActiveWindow();
}

LabelRaster PaperCanvas::BlankRaster() const
{
    // Holds no pixels yet, but takes its masks from the same session as raster_.
    return LabelRaster(MasksOf(engine_));
}

void PaperCanvas::EngineChanged()
{
    SettleStep();
    ResizeSurface();
    update();
}

void PaperCanvas::SetRulers(bool shown)
{
    // Setting the value it already has raises nothing, so a listener that writes it back starts no
    // loop.
    if (shown == rulers_) {
        return;
    }
    rulers_ = shown;
    DisplayOptionsChanged.Raise();
    updateGeometry();
    update();
}

void PaperCanvas::SetGrid(bool shown)
{
    if (shown == grid_) {
        return;
    }
    grid_ = shown;
    DisplayOptionsChanged.Raise();
    update();
}

void PaperCanvas::SetInteractionEnabled(bool enabled)
{
    interactionEnabled_ = enabled;
    if (!enabled) {
        // Enabling again sets no cursor; the next move over the canvas chooses one.
        setCursor(cursors_.Standard(Qt::ArrowCursor));
    }
}

void PaperCanvas::SetRowScene(std::unique_ptr<Scene> scene, std::optional<std::vector<std::string>> changedSinceLast)
{
    // The raster checks that it shows the row scene before and that nothing else moved.
    if (rowScene_ && scene && changedSinceLast) {
        // Must come before the exchange below, while rowScene_ is still the old scene. Going from
        // generation 7 to 8, From is 7 and To is 8, which ties the list to that one step.
        settled_ = {std::move(*changedSinceLast), rowScene_->Generation(), scene->Generation()};
    }
    // A second call before the next frame frees the scene held from the first one here.
    replacedRowScene_ = std::exchange(rowScene_, std::move(scene));
    update();
}

void PaperCanvas::leaveEvent(QEvent* event)
{
    // A captured pointer may leave the canvas in mid-gesture; the gesture's cursor then stays.
    if (!gesture_.Active) {
        setCursor(cursors_.Standard(Qt::ArrowCursor));
    }
    QWidget::leaveEvent(event);
}

void PaperCanvas::hideEvent(QHideEvent* event)
{
    Cancel();
    // The next frame after a show therefore has to draw the whole label again.
    raster_.Release();
    replacedRowScene_.reset();
    rulersTold_.reset();
    barcodeFrames_.clear();
    // Reset together with the map, whose frames belong to the scene of this generation.
    barcodeFramesScene_ = 0;
    unsetCursor();
    cursors_.Retire();
    QWidget::hideEvent(event);
}

void PaperCanvas::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Another screen may have another pixel ratio, to which the label's offset snaps.
    if (QWindow* handle = window()->windowHandle(); handle && handle != watchedScreenOf_) {
        watchedScreenOf_ = handle;
        connect(handle, &QWindow::screenChanged, this, [this] {
            ResizeSurface();
            update();
        });
    }
    ResizeSurface();
}

bool PaperCanvas::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ToolTip:
        // The canvas shows its own tips; Qt's would cover the label.
        return true;
    default:
        break;
    }
    // Everything else must go on to QWidget, which calls the paint, show, hide and other handlers
    // from there.
    return QWidget::event(event);
}

}
