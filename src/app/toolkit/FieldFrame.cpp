// Painting the rounded frame of a text field with a border thickness per edge.
#include "toolkit/FieldFrame.h"

#include <QPainterPath>

#include <algorithm>

namespace Tamsel {
namespace {

// A rectangle with its own radius at each corner, each held to half the shorter side.
QPainterPath RoundedBox(const QRectF& box, const CornerRadii& radii)
{
    const double limit = std::min(box.width(), box.height()) / 2;
    const auto held = [limit](double radius) { return std::clamp(radius, 0.0, std::max(limit, 0.0)); };
    const double tl = held(radii.TopLeft);
    const double tr = held(radii.TopRight);
    const double br = held(radii.BottomRight);
    const double bl = held(radii.BottomLeft);

    QPainterPath path;
    path.moveTo(box.left() + tl, box.top());
    path.lineTo(box.right() - tr, box.top());
    path.arcTo(QRectF(box.right() - 2 * tr, box.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(box.right(), box.bottom() - br);
    path.arcTo(QRectF(box.right() - 2 * br, box.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(box.left() + bl, box.bottom());
    path.arcTo(QRectF(box.left(), box.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(box.left(), box.top() + tl);
    path.arcTo(QRectF(box.left(), box.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

}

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
    const QPainterPath outer = RoundedBox(box, Radii);
    // The inner edge follows the outer one, its radii smaller by the border's thickness there.
    const CornerRadii inner {std::max(0.0, Radii.TopLeft - std::max(Thickness.left(), Thickness.top())),
        std::max(0.0, Radii.TopRight - std::max(Thickness.right(), Thickness.top())),
        std::max(0.0, Radii.BottomRight - std::max(Thickness.right(), Thickness.bottom())),
        std::max(0.0, Radii.BottomLeft - std::max(Thickness.left(), Thickness.bottom()))};
    const QPainterPath hole = RoundedBox(Inside(box), inner);
    painter.fillPath(hole, Background);
    // The ring as one even-odd path: a path subtraction costs more than the whole rest of the paint.
    QPainterPath ring = outer;
    ring.addPath(hole);
    ring.setFillRule(Qt::OddEvenFill);
    painter.fillPath(ring, Border);
    painter.restore();
}

}
