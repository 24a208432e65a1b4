// The label's outline as the canvas draws it: the scene's paper shape, or its rectangle.
#pragma once

#include <QPainterPath>
#include <QPointF>

namespace Tamsel {

class Scene;

namespace PaperOutline {

    // In canvas pixels, for the zoom and the label's offset on the canvas.
    QPainterPath OnScreen(const Scene& scene, double zoom, QPointF paperOffset);

}

}
