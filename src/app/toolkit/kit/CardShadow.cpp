// The shadows of a rounded box, drawn under it.
#include "toolkit/kit/CardShadow.h"

#include "toolkit/kit/RoundedBox.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Tamsel {

CardShadow::CardShadow(RoundedBox& box, std::vector<DropShadow> shadows)
    : QGraphicsEffect(&box)
    , box_(box)
    , shadows_(std::move(shadows))
{
}

QRectF CardShadow::boundingRectFor(const QRectF& rect) const
{
    QRectF reach = rect;
    for (const DropShadow& shadow : shadows_) {
        const double spread = std::ceil(shadow.Blur) + 2;
        reach |= rect.translated(shadow.Offset).adjusted(-spread, -spread, spread, spread);
    }
    return reach;
}

void CardShadow::draw(QPainter* painter)
{
    // Logical coordinates of a widget source are the widget's own.
    const QRectF shape = box_.BoxRect();
    for (const DropShadow& shadow : shadows_) {
        shadow.Paint(*painter, shape, box_.Radius());
    }
    drawSource(painter);
}

}
