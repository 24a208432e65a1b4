// Painting the rounded frame of a text field with a border thickness per edge.
#include "toolkit/fields/FieldFrame.h"

#include "toolkit/kit/CornerPath.h"

#include <QPainterPath>

#include <algorithm>

namespace Tamsel {

FieldFrame FieldFrame::Joined(QBrush background, QBrush border, double thickness, FrameJoin join)
{
    FieldFrame frame {std::move(background), std::move(border), {thickness, thickness, thickness, thickness}, {7, 7, 7, 7}};
    switch (join) {
    case FrameJoin::Alone:
        break;
    case FrameJoin::JoinedRight:
        frame.Thickness.setRight(0);
        frame.Radii = {7, 0, 0, 7};
        break;
    case FrameJoin::Contained:
        frame.Thickness = {};
        frame.Radii = {7.5, 0, 0, 7.5};
        break;
    }
    return frame;
}

QRectF FieldFrame::Inside(const QRectF& box) const { return box.marginsRemoved(Thickness); }

void FieldFrame::Paint(QPainter& painter, const QRectF& box) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QPainterPath outer = CornerPath(box, {Radii.TopLeft, Radii.TopRight, Radii.BottomRight, Radii.BottomLeft});
    // The inner edge follows the outer one, its radii smaller by the border's thickness there.
    const CornerRadii inner {std::max(0.0, Radii.TopLeft - std::max(Thickness.left(), Thickness.top())),
        std::max(0.0, Radii.TopRight - std::max(Thickness.right(), Thickness.top())),
        std::max(0.0, Radii.BottomRight - std::max(Thickness.right(), Thickness.bottom())),
        std::max(0.0, Radii.BottomLeft - std::max(Thickness.left(), Thickness.bottom()))};
    const QPainterPath hole = CornerPath(Inside(box), {inner.TopLeft, inner.TopRight, inner.BottomRight, inner.BottomLeft});
    painter.fillPath(hole, Background);
    // The ring as one even-odd path: a path subtraction costs more than the whole rest of the paint.
    QPainterPath ring = outer;
    ring.addPath(hole);
    ring.setFillRule(Qt::OddEvenFill);
    painter.fillPath(ring, Border);
    painter.restore();
}

}
