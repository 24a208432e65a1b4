// Zoom and fit of the label canvas inside the workspace: Control + wheel in whole notches and the
// touch-pad pinch, each zoom keeping the view steady, and the fit that holds.
#include "mainwindow/navigation/CanvasNavigation.h"

#include "appearance/styles/InterfaceStyles.h"
#include "canvas/CanvasScrollHost.h"
#include "canvas/PaperCanvas.h"
#include "canvas/WheelNotches.h"
#include "editor/StageEditor.h"
#include "mainwindow/ShellServices.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/scrolling/UScroll.h"

#include <QCoreApplication>

#include <QNativeGestureEvent>
#include <QWheelEvent>

#include <cmath>

namespace Tamsel {
namespace {

constexpr double ZoomInPerNotch = 1.08;
constexpr double ZoomOutPerNotch = 0.92;

// Sees the wheel and the pinch over the workspace before the scroll area scrolls with them.
class CanvasZoomInput final : public QObject {
public:
    CanvasZoomInput(CanvasNavigation& navigation, PaperCanvas& canvas, QObject* parent)
        : QObject(parent), navigation_(navigation), canvas_(canvas)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A taken event is marked accepted too: the application passes an unaccepted gesture on to
        // the viewport, which would zoom again.
        if (event->type() == QEvent::Wheel && Wheel(static_cast<QWheelEvent&>(*event))) {
            event->accept();
            return true;
        }
        if (event->type() == QEvent::NativeGesture && Pinch(static_cast<QNativeGestureEvent&>(*event))) {
            event->accept();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool Wheel(const QWheelEvent& wheel)
    {
        const int delta = wheel.angleDelta().y();
        if (!(wheel.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) || delta == 0 || !navigation_.CanZoom()) {
            notches_.Reset();
            return false;
        }
        if (const int turned = notches_.Add(delta); turned != 0) {
            const double factor = std::pow(turned > 0 ? ZoomInPerNotch : ZoomOutPerNotch, std::abs(turned));
            navigation_.ZoomNow(canvas_.Zoom() * factor);
        }
        // A part of a notch is still a zoom turn: it must not scroll.
        return true;
    }

    bool Pinch(const QNativeGestureEvent& gesture)
    {
        if (gesture.gestureType() != Qt::ZoomNativeGesture || !navigation_.CanZoom()) {
            return false;
        }
        navigation_.ZoomNow(canvas_.Zoom() * (1 + gesture.value()));
        return true;
    }

    CanvasNavigation& navigation_;
    PaperCanvas& canvas_;
    WheelNotches notches_;
};

}

CanvasNavigation::CanvasNavigation(ShellServices& services, CanvasScrollHost& scrollHost, std::function<bool()> inputPending)
    : services_(services), scrollHost_(scrollHost), inputPending_(std::move(inputPending))
{
    // A label opened before the window took its final size (the density's arrangement comes after a
    // pause) would otherwise stay fitted to the size it had.
    QObject::connect(&scrollHost_, &CanvasScrollHost::ViewportResized, &scrollHost_, [this] {
        if (fitHolds_ && services_.Author().Document()->CurrentShared()) {
            FitEditorDocument();
        }
    });
    QObject::connect(&scrollHost_, &CanvasScrollHost::UserScrolled, &scrollHost_, [this] { fitHolds_ = false; });
}

void CanvasNavigation::FollowWheel()
{
    auto* input = new CanvasZoomInput(*this, services_.Canvas(), &scrollHost_);
    // The canvas first, as the wheel reaches it before its viewport; what it leaves passes on.
    services_.Canvas().installEventFilter(input);
    scrollHost_.View().viewport()->installEventFilter(input);
}

bool CanvasNavigation::CanZoom() const
{
    return services_.Author().Document()->CurrentShared() != nullptr && !inputPending_() && !services_.Busy()
        && services_.Context().NativeDialogDepth() == 0 && !services_.Context().Styles().PickerRunning();
}

void CanvasNavigation::ZoomNow(double zoom)
{
    fitHolds_ = false;
    services_.Canvas().SetZoom(zoom);
    scrollHost_.ApplyShiftsNow();
}

void CanvasNavigation::FitEditorDocument()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    UScroll& view = scrollHost_.View();
    PaperCanvas& canvas = services_.Canvas();
    canvas.SetViewport(scrollHost_.Offset(), QSizeF(view.viewport()->size()));
    scrollHost_.DropShifts();
    canvas.Fit(QSizeF(view.viewport()->size()));
    fitHolds_ = true;
}

}
