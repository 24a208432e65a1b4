// Scene geometry as Qt's painter path.
#include "toolkit/icons/GeometryPainterPath.h"

namespace Tamsel {

// Replays the path's verbs into a QPainterPath while one shared index walks the point list: Move
// and Line use one point, Quad two, Cubic three and Close none. The path must hold as many points
// as its verbs ask for.
QPainterPath ToPainterPath(const Orvane::Rendering::Geometry::Path& path)
{
    using Orvane::Rendering::Geometry::PathVerb;
    QPainterPath result;
    result.setFillRule(path.GetFillRule() == Orvane::Rendering::Geometry::FillRule::EvenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    const auto& points = path.Points();
    std::size_t next = 0;
    auto take = [&points, &next] {
        const auto& point = points[next++];
        return QPointF(point.x, point.y);
    };
    for (const PathVerb verb : path.Verbs()) {
        switch (verb) {
        case PathVerb::Move:
            result.moveTo(take());
            break;
        case PathVerb::Line:
            result.lineTo(take());
            break;
        case PathVerb::Quad: {
            // Taken in its own statement because C++ leaves the order of argument evaluation open,
            // and two take() calls in one argument list could swap the points.
            const QPointF control = take();
            result.quadTo(control, take());
            break;
        }
        case PathVerb::Cubic: {
            const QPointF first = take();
            const QPointF second = take();
            result.cubicTo(first, second, take());
            break;
        }
        case PathVerb::Close:
            result.closeSubpath();
            break;
        }
    }
    return result;
}

}
