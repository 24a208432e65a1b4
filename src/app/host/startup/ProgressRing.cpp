// The spinning ring of a start-up window that waits.
#include "host/startup/ProgressRing.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace Tamsel {

ProgressRing::ProgressRing(QColor colour, QWidget* parent)
    : QWidget(parent)
    , colour_(colour)
{
    setFixedSize(Size, Size);
    timer_.setInterval(40);
    connect(&timer_, &QTimer::timeout, this, [this] {
        angle_ = (angle_ + Step) % 360;
        update();
    });
}

void ProgressRing::showEvent(QShowEvent* /*event*/) { timer_.start(); }

void ProgressRing::hideEvent(QHideEvent* /*event*/) { timer_.stop(); }

void ProgressRing::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = std::min(width(), height()) / 2.0 - 2;
    const QRectF circle(width() / 2.0 - radius, height() / 2.0 - radius, 2 * radius, 2 * radius);
    QPen pen(colour_, 2.5);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Qt counts angles anticlockwise: the arc from the angle clockwise by 270° is negative.
    QPainterPath arc;
    arc.arcMoveTo(circle, -angle_);
    arc.arcTo(circle, -angle_, -270);
    painter.drawPath(arc);
}

}
