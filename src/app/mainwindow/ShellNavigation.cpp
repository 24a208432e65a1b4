// Zoom and fit of the label canvas inside the workspace: the commands, Control + wheel in whole
// notches and the touch-pad pinch, each zoom keeping the view steady.
#include "mainwindow/TamselShell.h"

#include "canvas/CanvasScrollHost.h"
#include "canvas/PaperCanvas.h"
#include "canvas/WheelNotches.h"
#include "localization/UiLanguage.h"
#include "mainwindow/inspector/PropertyInspector.h"
#include "toolkit/context/UiDispatcher.h"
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
    CanvasZoomInput(TamselShell& shell, QObject* parent) : QObject(parent), shell_(shell) {}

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
        if (!(wheel.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) || delta == 0 || !shell_.CanZoom()) {
            notches_.Reset();
            return false;
        }
        if (const int turned = notches_.Add(delta); turned != 0) {
            const double factor = std::pow(turned > 0 ? ZoomInPerNotch : ZoomOutPerNotch, std::abs(turned));
            shell_.ZoomNow(shell_.Canvas().Zoom() * factor);
        }
        // A part of a notch is still a zoom turn: it must not scroll.
        return true;
    }

    bool Pinch(const QNativeGestureEvent& gesture)
    {
        if (gesture.gestureType() != Qt::ZoomNativeGesture || !shell_.CanZoom()) {
            return false;
        }
        shell_.ZoomNow(shell_.Canvas().Zoom() * (1 + gesture.value()));
        return true;
    }

    TamselShell& shell_;
    WheelNotches notches_;
};

}

void TamselShell::SetupAuthoring()
{
    languageToken_ = UiLanguage::AddChanged([this](const std::string&) {
        UiDispatcher::Application().Post(UiPriority::Normal, context_, this, [this] { RefreshCanvasStatus(); });
    });
    auto* input = new CanvasZoomInput(*this, scrollHost_);
    // The canvas first, as the wheel reaches it before its viewport; what it leaves passes on.
    canvas_->installEventFilter(input);
    scrollHost_->View().viewport()->installEventFilter(input);
}

bool TamselShell::CanZoom() const
{
    return author_.Document()->CurrentShared() != nullptr && !inspector_->Input().Pending() && !busy_
        && context_.NativeDialogDepth() == 0 && !styles_.PickerRunning();
}

void TamselShell::ZoomNow(double zoom)
{
    fitHolds_ = false;
    canvas_->SetZoom(zoom);
    scrollHost_->ApplyShiftsNow();
}

void TamselShell::FitEditorDocument()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    UScroll& view = scrollHost_->View();
    canvas_->SetViewport(scrollHost_->Offset(), QSizeF(view.viewport()->size()));
    scrollHost_->DropShifts();
    canvas_->Fit(QSizeF(view.viewport()->size()));
    fitHolds_ = true;
}

}
