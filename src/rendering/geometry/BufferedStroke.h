// Undashed stroke outlines with round or bevel joins in one GEOS buffer operation.
#pragma once

#include "rendering/geometry/StrokeOutline.h"

namespace Orvane::Rendering::Geometry {

// The area StrokeOutline gives for an undashed stroke whose join is round or bevel, made by GEOS's
// buffer of the flattened contours at half the width instead of the union of one piece per segment
// and corner: many small strokes with curves (interface icons) outline about thirty times faster. Curves are
// flattened within FlatteningTolerance, and round joins and caps are arcs within it too. Where it
// differs: an open contour that ends on its own start is outlined as a closed one (a join there,
// no caps). Miter joins and dashes are StrokeOutline's alone (GEOS clips an over-long miter at
// the limit where the drawing library bevels it): asking for them here fails with "STROKE_STYLE"
// and field "join" or "dash"; other failures as StrokeOutline's.
Path BufferedStrokeOutline(const Path& path, const StrokeStyle& style);

}
