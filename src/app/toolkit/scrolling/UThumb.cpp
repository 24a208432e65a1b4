/*
 * Draws a small rounded bar and reports drags on it to its subscribers, without moving itself. A
 * left press takes the pointer capture and raises DragStarted, moves raise DragDelta, and the
 * release only gives the capture back. The capture's notice then reaches EndDrag, so a release and
 * a lost capture finish a drag by the same path. The pressed flag guards these steps and also
 * helps to pick the painted state.
 */
#include "toolkit/scrolling/UThumb.h"

#include "appearance/builtin/UiDefaults.h"
#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/controls/BoundAccessible.h"
#include "toolkit/input/PointerCapture.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace Tamsel {

namespace {

// The thumb paints one part only, so the style editor offers just that.
UiDescriptor ThumbDescriptor(const std::string& id)
{
    UiDescriptor descriptor = UiContext::Describe(id, "Ползунок прокрутки", "button", "scrollThumb", std::nullopt);
    // These are the names PaintState returns and paintEvent resolves by, so the two have to stay
    // alike.
    descriptor.Parts = {PartContract::Backing("Ползунок", {"normal", "hover", "pressed", "disabled"})};
    return descriptor;
}

// Tracks need a thumb long enough to grab.
constexpr int LeastLength = 24;

}

UThumb::UThumb(UiContext& context, const std::string& id, Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , orientation_(orientation)
    , binding_(context.Styles(), this, ThumbDescriptor(id), [this] { update(); })
{
    BoundAccessible::Install();
    // Only the length along the track has a floor; ScrollTrack reads it back when it sizes the
    // thumb.
    setMinimumSize(orientation == Qt::Horizontal ? LeastLength : 0, orientation == Qt::Vertical ? LeastLength : 0);
}

UThumb::~UThumb()
{
    if (PointerCapture::Captured() == this) {
        // The owner may be going too: no completion is told from here.
        pressed_ = false;
        // With pressed_ already false, EndDrag returns at once and DragCompleted is not raised.
        PointerCapture::Release();
    }
}

std::string UThumb::PaintState() const
{
    if (!isEnabled()) {
        return "disabled";
    }
    if (pressed_) {
        return "pressed";
    }
    return underMouse() ? "hover" : "normal";
}

QRectF UThumb::BarRect() const
{
    if (orientation_ == Qt::Vertical) {
        // A thumb 14 wide and 50 high gets a bar 6 wide and 46 long at (4, 2), which leaves 4 on
        // either side.
        return {4, 2, 6, static_cast<qreal>(std::max(height() - 4, 0))};
    }
    return {2, 4, static_cast<qreal>(std::max(width() - 4, 0)), 6};
}

bool UThumb::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::EnabledChange:
        update();
        break;
    default:
        break;
    }
    return handled;
}

void UThumb::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || pressed_) {
        event->ignore();
        return;
    }
    event->accept();
    pressed_ = true;
    pressedAt_ = event->globalPosition().toPoint();
    PointerCapture::Capture(context_, *this, [this] { EndDrag(); });
    update();
    // Raised last, so a subscriber already finds Pressed() true.
    DragStarted.Raise(pressedAt_);
}

void UThumb::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed_) {
        event->ignore();
        return;
    }
    event->accept();
    // Measured from the press, not from the last move, so subscribers must not add the deltas up.
    DragDelta.Raise(event->globalPosition().toPoint() - pressedAt_);
}

void UThumb::mouseReleaseEvent(QMouseEvent* event)
{
    if (!pressed_ || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    // The capture's notice ends the drag.
    PointerCapture::Release();
}

void UThumb::EndDrag()
{
    if (!pressed_) {
        return;
    }
    pressed_ = false;
    update();
    DragCompleted.Raise();
}

void UThumb::paintEvent(QPaintEvent*)
{
    const InterfaceStyles& styles = binding_.Styles();
    const UiDescriptor& d = binding_.Descriptor();
    const std::string state = PaintState();
    if (styles.Resolve(d, "backing", state, "visible").first.Flag() == false) {
        return;
    }
    const QRectF bar = BarRect();
    if (bar.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Radius 3 is half of the bar's 6 across, which makes round ends.
    shape.addRoundedRect(bar, 3, 3);
    painter.fillPath(shape, UiDefaults::Brush(styles.Resolve(d, "backing", state, "color").first));
}

}
