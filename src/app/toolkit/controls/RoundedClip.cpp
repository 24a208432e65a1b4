/*
 * Rebuilds a widget's mask from a rounded rectangle of its current size on each resize event it
 * filters, and lets the event go on to the widget.
 */
#include "toolkit/controls/RoundedClip.h"

#include <QEvent>
#include <QPainterPath>
#include <QRegion>
#include <QWidget>

namespace Tamsel {

RoundedClip::RoundedClip(QWidget& widget, double radius) : QObject(&widget), radius_(radius)
{
    widget.installEventFilter(this);
}

bool RoundedClip::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        auto* widget = static_cast<QWidget*>(watched);
        QPainterPath outline;
        outline.addRoundedRect(QRectF(widget->rect()), radius_, radius_);
        widget->setMask(QRegion(outline.toFillPolygon().toPolygon()));
    }
    return false;
}

}
