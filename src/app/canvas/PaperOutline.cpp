// The label's outline as the canvas draws it.
#include "canvas/PaperOutline.h"

#include "rendering/geometry/Path.h"
#include "rendering/scene/model/Scene.h"

#include <QTransform>

namespace Tamsel::PaperOutline {

namespace {

    QPainterPath ToPainterPath(const Orvane::Rendering::Geometry::Path& path)
    {
        using Orvane::Rendering::Geometry::PathVerb;
        QPainterPath result;
        result.setFillRule(path.GetFillRule() == Orvane::Rendering::Geometry::FillRule::EvenOdd ? Qt::OddEvenFill
                                                                                                : Qt::WindingFill);
        const auto& points = path.Points();
        std::size_t next = 0;
        const auto point = [&] {
            const auto p = points[next++];
            return QPointF(p.x, p.y);
        };
        for (const PathVerb verb : path.Verbs()) {
            switch (verb) {
            case PathVerb::Move:
                result.moveTo(point());
                break;
            case PathVerb::Line:
                result.lineTo(point());
                break;
            case PathVerb::Quad: {
                const QPointF control = point();
                result.quadTo(control, point());
                break;
            }
            case PathVerb::Cubic: {
                const QPointF first = point();
                const QPointF second = point();
                result.cubicTo(first, second, point());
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

QPainterPath OnScreen(const Scene& scene, double zoom, QPointF paperOffset)
{
    QPainterPath points;
    if (scene.PaperSvg()) {
        points = ToPainterPath(*scene.PaperOutline());
    } else {
        points.addRect(0, 0, scene.WidthPt(), scene.HeightPt());
    }
    const double scale = zoom * 96 / 72;
    return QTransform(scale, 0, 0, scale, paperOffset.x(), paperOffset.y()).map(points);
}

}
