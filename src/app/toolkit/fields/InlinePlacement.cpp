// The rectangle, transform and shape of a text box turned about its centre.
#include "toolkit/fields/InlinePlacement.h"

namespace Tamsel {
namespace {

// The box and its margin in box coordinates.
QRectF WithMargin(const QRectF& box)
{
    const double margin = InlinePlacement::Margin;
    return {-margin, -margin, box.width() + 2 * margin, box.height() + 2 * margin};
}

}

InlinePlacement::InlinePlacement(const QRectF& box, double degrees)
    : box_(box)
    , degrees_(degrees)
{
    QTransform turn;
    turn.rotate(degrees);
    const QTransform boxToParent = QTransform::fromTranslate(-box.width() / 2, -box.height() / 2) * turn
        * QTransform::fromTranslate(box.center().x(), box.center().y());
    geometry_ = boxToParent.mapRect(WithMargin(box)).toAlignedRect();
    boxToWidget_ = boxToParent * QTransform::fromTranslate(-geometry_.x(), -geometry_.y());
}

QPolygonF InlinePlacement::Outline() const { return boxToWidget_.map(QPolygonF(WithMargin(box_))); }

QRegion InlinePlacement::Shape() const { return QRegion(Outline().toPolygon()); }

}
