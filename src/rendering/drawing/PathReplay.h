// Hands a path of the geometry kernel to Cairo as the context's current path.
#pragma once

#include "rendering/geometry/Path.h"

#include <cairo.h>

namespace Orvane::Rendering {

// Replaces the context's current path by the path's contours (quadratic curves raised to cubic
// ones, which is exact) and sets the context's fill rule to the path's.
void ReplayPath(cairo_t* context, const Geometry::Path& path);

// Adds the path's contours to the context's current path, as ReplayPath hands them over.
void AppendPath(cairo_t* context, const Geometry::Path& path);

}
