// Soft shadows under drawn cards, as the look's cards cast them.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QRectF>

namespace Tamsel {

struct DropShadow {
    QPointF Offset;
    // The reach of the blur in device-independent pixels.
    double Blur = 0;
    QColor Color;

    // Paints the shadow of a rounded rectangle of the given corner radius; what lies under the
    // shape itself is painted too and is expected to be covered by the shape afterwards.
    void Paint(QPainter& painter, const QRectF& shape, double cornerRadius) const;
};

}
