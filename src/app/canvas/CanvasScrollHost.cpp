// The workspace around the label canvas.
#include "canvas/CanvasScrollHost.h"

#include "canvas/PaperCanvas.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/scrolling/UScroll.h"

#include <QCoreApplication>

#include <QEvent>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace Tamsel {

CanvasScrollHost::CanvasScrollHost(UiContext& context, const std::string& id, PaperCanvas& canvas, QWidget* parent)
    : QObject(nullptr),
      context_(context),
      view_(new UScroll(context, id, parent)),
      canvas_(canvas)
{
    // Done here and not in the base initialiser, because view_ does not exist yet when QObject is
    // constructed.
    setParent(view_);
    view_->SetContent(&canvas);
    canvas.NavigationShift.Subscribe([this](QPointF by) { Shift(by); });
    canvas.Pan.Subscribe([this](QPointF by) {
        // The content follows the pan, so the offset moves against it: a pan of 10 to the right
        // lowers the horizontal offset by 10.
        const QPointF offset = Offset() - by;
        ScrollTo({std::max(0.0, offset.x()), std::max(0.0, offset.y())});
        emit UserScrolled();
    });
    for (QScrollBar* bar : {view_->horizontalScrollBar(), view_->verticalScrollBar()}) {
        connect(bar, &QScrollBar::valueChanged, this, [this] { TellViewport(); });
        // The wheel and the bar's own steps come as actions; a programmed offset does not.
        connect(bar, &QScrollBar::actionTriggered, this, [this] { emit UserScrolled(); });
    }
    canvas.installEventFilter(this);
    view_->installEventFilter(this);
    view_->viewport()->installEventFilter(this);
}

QPointF CanvasScrollHost::Offset() const
{
    return {static_cast<double>(view_->horizontalScrollBar()->value()),
        static_cast<double>(view_->verticalScrollBar()->value())};
}

void CanvasScrollHost::Shift(QPointF by)
{
    // applyPosted_ stays true until ApplyShifts clears it, so at most one application is queued
    // however many shifts add to pending_.
    pending_ += by;
    if (!std::exchange(applyPosted_, true)) {
        // After layout and painting, before input: a burst of shifts is merged into one scroll.
        UiDispatcher::Application().Post(UiPriority::Render, context_, view_, [this] { ApplyShifts(); });
    }
}

void CanvasScrollHost::ApplyShiftsNow()
{
    if (!applyPosted_) {
        return;
    }
    // The canvas resized itself for the new zoom; the bars' ranges follow once the layout ran.
    QCoreApplication::sendPostedEvents(view_, QEvent::LayoutRequest);
    // The ranges must be current before scrolling, since a bar clamps its value: with an old
    // maximum of 200, a wanted 260 would stop at 200 and the other 60 would be dropped.
    QCoreApplication::sendPostedEvents(view_->viewport(), QEvent::LayoutRequest);
    ApplyShifts();
    // ApplyShifts cleared the flag, but the callback posted by Shift is still queued. With the
    // flag set again, later shifts wait for that callback instead of posting a second one.
    applyPosted_ = true;
}

void CanvasScrollHost::DropShifts() noexcept
{
    // applyPosted_ is left alone because a queued application still runs; with both sums at zero
    // it leaves the offset where it is.
    pending_ = {};
    remainder_ = {};
}

void CanvasScrollHost::ApplyShifts()
{
    applyPosted_ = false;
    const QPointF wanted = Offset() + std::exchange(pending_, {}) + remainder_;
    ScrollTo(wanted);
    // The offset is read back because the bars round and clamp. From 100, a shift of 10.4 lands on
    // 110 and keeps 0.4; another 10.4 then wants 120.8, lands on 121 and keeps -0.2.
    remainder_ = wanted - Offset();
    // What the bars' range clipped is not owed later, only the fraction a whole pixel could not take.
    if (std::abs(remainder_.x()) >= 1) {
        remainder_.setX(0);
    }
    if (std::abs(remainder_.y()) >= 1) {
        remainder_.setY(0);
    }
}

void CanvasScrollHost::ScrollTo(QPointF offset)
{
    view_->horizontalScrollBar()->setValue(static_cast<int>(std::round(offset.x())));
    view_->verticalScrollBar()->setValue(static_cast<int>(std::round(offset.y())));
    // A bar whose value does not change emits no valueChanged, so the canvas is told here in any
    // case.
    TellViewport();
}

void CanvasScrollHost::TellViewport()
{
    canvas_.SetViewport(Offset(), QSizeF(view_->viewport()->size()));
}

void CanvasScrollHost::WatchWindow()
{
    QWidget* window = view_->window();
    if (window == watchedWindow_) {
        return;
    }
    if (watchedWindow_) {
        watchedWindow_->removeEventFilter(this);
    }
    watchedWindow_ = window;
    window->installEventFilter(this);
}

bool CanvasScrollHost::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (watched == &canvas_) {
            const auto& key = static_cast<const QKeyEvent&>(*event);
            // Auto-repeat is left out, since a held key can repeat as release and press pairs that
            // would switch panning off and on.
            if (key.key() == Qt::Key_Space && !key.isAutoRepeat()) {
                canvas_.SetPanning(event->type() == QEvent::KeyPress);
                return true;
            }
        }
        break;
    case QEvent::FocusOut:
    case QEvent::WindowDeactivate:
        // Once the focus or the window's activation is lost, the release of Space may go
        // elsewhere, and panning would stay on.
        if ((watched == &canvas_ || watched == watchedWindow_) && canvas_.Panning()) {
            canvas_.SetPanning(false);
        }
        break;
    case QEvent::Show:
        if (watched == view_) {
            // The top-level window is settled by the time the view is shown, and may differ from
            // the one at an earlier show.
            WatchWindow();
        }
        break;
    case QEvent::Resize:
        if (watched == view_->viewport()) {
            TellViewport();
            emit ViewportResized();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

}
