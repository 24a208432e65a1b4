/*
 * Shows a scroll bar's state as the place of a thumb and turns thumb drags back into values. The
 * bar's range and value signals and the track's own resizing all lead to Place. A drag does not
 * move the thumb directly: Follow sets the bar's value, and the bar's signal then places the
 * thumb. The bar is held weakly, so it is checked before use.
 */
#include "toolkit/scrolling/ScrollTrack.h"

#include "toolkit/scrolling/UThumb.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace Tamsel {

ScrollTrack::ScrollTrack(QScrollBar& bar, UThumb* thumb, QWidget* parent)
    : QWidget(parent), bar_(&bar), thumb_(thumb)
{
    thumb_->setParent(this);
    connect(&bar, &QAbstractSlider::rangeChanged, this, [this] { Place(); });
    connect(&bar, &QAbstractSlider::valueChanged, this, [this] { Place(); });
    thumb_->DragStarted.Subscribe([this](QPoint) { dragStartValue_ = bar_ ? bar_->value() : 0; });
    thumb_->DragDelta.Subscribe([this](QPoint moved) { Follow(moved); });
    Place();
}

int ScrollTrack::Length() const
{
    return thumb_->Orientation() == Qt::Vertical ? height() : width();
}

QRect ScrollTrack::ThumbPlace() const
{
    const int track = Length();
    if (!bar_) {
        return {};
    }
    const double range = std::max(0, bar_->maximum() - bar_->minimum());
    const double page = std::max(0, bar_->pageStep());
    const int least = thumb_->Orientation() == Qt::Vertical ? thumb_->minimumHeight() : thumb_->minimumWidth();
    // With a track of 200, a page of 100 and a range of 300 the thumb is 200 * 100 / 400 = 50
    // long, and at 150 above the minimum it lies at (200 - 50) * 150 / 300 = 75. The track caps
    // the length last, so it wins over the least length.
    const int proportional = range + page > 0 ? static_cast<int>(std::lround(track * page / (range + page))) : track;
    const int length = std::min(std::max(proportional, least), track);
    const int offset = range > 0
        ? static_cast<int>(std::lround((track - length) * (bar_->value() - bar_->minimum()) / range))
        : 0;
    if (thumb_->Orientation() == Qt::Vertical) {
        return {0, offset, width(), length};
    }
    return {offset, 0, length, height()};
}

void ScrollTrack::Place()
{
    thumb_->setGeometry(ThumbPlace());
}

void ScrollTrack::Follow(QPoint moved)
{
    if (!bar_) {
        return;
    }
    const int free = Length() - (thumb_->Orientation() == Qt::Vertical ? thumb_->height() : thumb_->width());
    if (free <= 0) {
        return;
    }
    // The move counts from the press, so it is added to the start value and rounding does not
    // build up. With 150 pixels free and a range of 300, a move of 30 adds 60.
    const int distance = thumb_->Orientation() == Qt::Vertical ? moved.y() : moved.x();
    const double range = bar_->maximum() - bar_->minimum();
    // The bar holds the value inside its range.
    bar_->setValue(dragStartValue_ + static_cast<int>(std::lround(distance * range / free)));
}

void ScrollTrack::resizeEvent(QResizeEvent*)
{
    Place();
}

void ScrollTrack::mousePressEvent(QMouseEvent* event)
{
    // The stock bar would page here; this track has no paging areas.
    event->accept();
}

void ScrollTrack::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

}
