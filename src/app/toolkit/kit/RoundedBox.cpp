// The rounded box: its drawing, the child's place inside border and padding, and the cut child.
#include "toolkit/kit/RoundedBox.h"

#include "toolkit/layouts/GridLayout.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>

namespace Tamsel {
namespace {

// Draws a filled rounded rectangle with an optional border and keeps one child placed, and on
// request masked, inside it. SyncMargins folds margin, padding and border width into the layout's
// contents margins and then calls SyncClip, which rebuilds the child's mask. The mask also depends
// on the radius and on where the child sits, so SetRadius, the resize handler and the event filter
// on the child call SyncClip themselves.
ChildAlignment Along(Qt::Alignment alignment, Qt::Alignment start, Qt::Alignment centre, Qt::Alignment end)
{
    // The tests run in order, so start wins over centre and centre over end when several flags are
    // set. With no flag for the axis the child stretches: AlignRight alone gives End horizontally
    // and Stretch vertically.
    if (alignment & start) {
        return ChildAlignment::Start;
    }
    if (alignment & centre) {
        return ChildAlignment::Centre;
    }
    return alignment & end ? ChildAlignment::End : ChildAlignment::Stretch;
}

}

RoundedBox::RoundedBox(double radius, QWidget* parent)
    : QWidget(parent)
    , radius_(radius)
    , layout_(new GridLayout(this))
{
}

void RoundedBox::SetColours(const QColor& fill, const std::optional<QColor>& border)
{
    // Compared before border_ is overwritten. Only a border that appears or vanishes changes the
    // width (0 or 1) and so the child's place; a new colour needs just the repaint.
    const bool borderChanged = border.has_value() != border_.has_value();
    fill_ = fill;
    border_ = border;
    if (borderChanged) {
        SyncMargins();
    }
    update();
}

void RoundedBox::SetRadius(double radius)
{
    radius_ = radius;
    SyncClip();
    update();
}

void RoundedBox::SetPadding(QMargins padding)
{
    padding_ = padding;
    SyncMargins();
}

void RoundedBox::SetMargin(QMargins margin)
{
    margin_ = margin;
    SyncMargins();
    // The margin moves the drawn box itself, so it needs a repaint; the padding only moves the
    // child.
    update();
}

QRectF RoundedBox::BoxRect() const { return QRectF(rect()).marginsRemoved(QMarginsF(margin_)); }

void RoundedBox::SetChild(QWidget* child, Qt::Alignment alignment)
{
    // child_ is a QPointer, so it is null here if the earlier child has been destroyed meanwhile.
    // Otherwise the filter and the mask come off first, so that the widget leaves without ties to
    // this box.
    if (child_) {
        child_->removeEventFilter(this);
        child_->clearMask();
        layout_->removeWidget(child_);
        child_->setParent(nullptr);
    }
    child_ = child;
    if (child) {
        ChildPlacement placement;
        placement.Horizontal = Along(alignment, Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight);
        placement.Vertical = Along(alignment, Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom);
        layout_->Add(child, {}, placement);
        child->installEventFilter(this);
        SyncClip();
    }
}

void RoundedBox::SetClipContent(bool clip)
{
    clip_ = clip;
    SyncClip();
}

void RoundedBox::SyncMargins()
{
    const int b = BorderWidth();
    // With a margin of 4, a padding of 8 and a border, each side gets 4 + 8 + 1 = 13.
    layout_->setContentsMargins(margin_ + padding_ + QMargins(b, b, b, b));
    SyncClip();
}

// A widget cannot cut its children's drawing, so the child gets a mask of the rounded inside.
void RoundedBox::SyncClip()
{
    if (!child_) {
        return;
    }
    if (!clip_) {
        child_->clearMask();
        return;
    }
    const double b = BorderWidth();
    // A mask is given in the child's own coordinates, hence the shift by its position. For a
    // bordered 100 by 60 box without margin and a child at (9, 9), the inside (1, 1, 98, 58)
    // becomes (-8, -8, 98, 58).
    const QRectF inside = BoxRect().adjusted(b, b, -b, -b).translated(-child_->pos());
    QPainterPath path;
    // The inner corner is tighter by the border's width, 7 for a radius of 8, and stays at 0 for a
    // square box with a border.
    const double r = std::max(0.0, radius_ - b);
    path.addRoundedRect(inside, r, r);
    child_->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

// A child that grew before its box keeps the mask of the smaller box until the box follows.
void RoundedBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    SyncClip();
}

bool RoundedBox::eventFilter(QObject* watched, QEvent* event)
{
    // The layout can move or resize the child without the box itself changing size, and the mask
    // has to follow. Returning false below lets the child still handle the event.
    if (watched == child_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        SyncClip();
    }
    return false;
}

void RoundedBox::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF box = BoxRect();
    if (border_) {
        // The border's pixel row lies inside the box, the fill inside the border.
        painter.setBrush(*border_);
        painter.drawRoundedRect(box, radius_, radius_);
        painter.setBrush(fill_);
        const double inner = std::max(0.0, radius_ - 1);
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), inner, inner);
    } else {
        painter.setBrush(fill_);
        painter.drawRoundedRect(box, radius_, radius_);
    }
}

}
