/*
 * Builds the outline as one closed path, clockwise from the top edge, with a line along each side
 * and a quarter arc at each corner.
 */
#include "toolkit/kit/CornerPath.h"

#include <algorithm>

namespace Tamsel {

QPainterPath CornerPath(const QRectF& rect, const std::array<double, 4>& radii)
{
    // For a 100 by 20 rectangle the limit is 10, so a radius of 16 becomes 10. A negative size
    // gives 0, which keeps the bounds of clamp in order.
    const double limit = std::max(std::min(rect.width(), rect.height()) / 2, 0.0);
    const auto held = [limit](double radius) { return std::clamp(radius, 0.0, limit); };
    const double topLeft = held(radii[0]);
    const double topRight = held(radii[1]);
    const double bottomRight = held(radii[2]);
    const double bottomLeft = held(radii[3]);

    QPainterPath path;
    path.moveTo(rect.left() + topLeft, rect.top());
    path.lineTo(rect.right() - topRight, rect.top());
    // Qt counts angles anticlockwise from three o'clock, so 90 with a sweep of -90 runs from the
    // top to the right. A zero radius adds no arc and leaves the corner square.
    path.arcTo(QRectF(rect.right() - 2 * topRight, rect.top(), 2 * topRight, 2 * topRight), 90, -90);
    path.lineTo(rect.right(), rect.bottom() - bottomRight);
    path.arcTo(
        QRectF(rect.right() - 2 * bottomRight, rect.bottom() - 2 * bottomRight, 2 * bottomRight, 2 * bottomRight), 0,
        -90);
    path.lineTo(rect.left() + bottomLeft, rect.bottom());
    path.arcTo(QRectF(rect.left(), rect.bottom() - 2 * bottomLeft, 2 * bottomLeft, 2 * bottomLeft), 270, -90);
    path.lineTo(rect.left(), rect.top() + topLeft);
    path.arcTo(QRectF(rect.left(), rect.top(), 2 * topLeft, 2 * topLeft), 180, -90);
    path.closeSubpath();
    return path;
}

}
