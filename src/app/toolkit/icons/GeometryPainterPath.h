// Scene geometry as Qt's painter path, for filling it with QPainter.
#pragma once

#include "rendering/geometry/Path.h"

#include <QPainterPath>

namespace Tamsel {

// The same contours and fill rule (even-odd or winding).
QPainterPath ToPainterPath(const Orvane::Rendering::Geometry::Path& path);

}
