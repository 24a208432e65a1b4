// The label's outline as the canvas draws it.
#include "canvas/PaperOutline.h"

#include "rendering/geometry/Path.h"
#include "rendering/scene/model/Scene.h"
#include "toolkit/icons/GeometryPainterPath.h"

#include <QTransform>

namespace Tamsel::PaperOutline {

QPainterPath OnScreen(const Scene& scene, double zoom, QPointF paperOffset)
{
    QPainterPath points;
    if (scene.PaperSvg()) {
        // The outline is dereferenced only when the scene has a paper SVG; otherwise the plain
        // rectangle stands in.
        points = ToPainterPath(*scene.PaperOutline());
    } else {
        points.addRect(0, 0, scene.WidthPt(), scene.HeightPt());
    }
    // Scene points become pixels, 72 points giving 96 at zoom 1. Multiplying by zoom first keeps
    // the division in floating point.
    const double scale = zoom * 96 / 72;
    return QTransform(scale, 0, 0, scale, paperOffset.x(), paperOffset.y()).map(points);
}

}
