// Soft shadows under drawn cards and papers, as the look casts them.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

namespace Tamsel {

struct DropShadow {
    QPointF Offset;
    // The reach of the blur in the painter's pixels: three times the blur's radius.
    double Blur = 0;
    QColor Color;

    // Paints the shadow of a rounded rectangle of the given corner radius; what lies under the
    // shape itself is painted too and is expected to be covered by the shape afterwards.
    void Paint(QPainter& painter, const QRectF& shape, double cornerRadius) const;
    // The same for any shape, computed only within `area` (the painter's coordinates), so that a
    // shape far larger than what is shown costs what is shown. A rectangle's shadow is computed
    // along each side once instead of pixel by pixel.
    void Paint(QPainter& painter, const QPainterPath& shape, const QRectF& area) const;

    // True for the outline of an axis-aligned rectangle, as QPainterPath::addRect makes it.
    static bool IsRectangle(const QPainterPath& shape);
};

}
