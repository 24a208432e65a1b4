// The outline of the area that axis-aligned rectangles cover together, traced on their own grid.
#pragma once

#include "rendering/geometry/Path.h"

#include <span>

namespace Orvane::Rendering::Geometry {

// The same area as the union of the rectangles, without a general polygon union: the rectangles'
// edges make a grid whose cells are covered or not, and the borders between covered and uncovered
// cells are joined into rings, one vertex per corner. Shells turn clockwise on the page and holes
// the other way, marked even-odd like the results of PathOperations.h, so either fill rule covers
// the same area; two areas that touch at a corner only are separate rings. Empty rectangles cover
// nothing. Fails with "RENDER_NUMBER_RANGE" (empty field) for a non-finite coordinate.
Path RectangleUnion(std::span<const RectF> rectangles);

}
