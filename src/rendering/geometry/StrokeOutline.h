// The outline of a stroked path as a filled area: caps, joins, miter limit and dashes.
#pragma once

#include "rendering/geometry/Dashing.h"
#include "rendering/geometry/Path.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace Orvane::Rendering::Geometry {

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };

// Defaults are the drawing library's: butt caps, miter joins, miter limit 4. The miter limit bounds
// the ratio of a miter's length to the stroke width (1 / sin of half the angle between the
// segments); sharper corners are bevelled.
struct StrokeStyle {
    float width = 1;
    LineCap cap = LineCap::Butt;
    LineJoin join = LineJoin::Miter;
    float miterLimit = 4;
    std::optional<DashPattern> dash = std::nullopt;

    friend bool operator==(const StrokeStyle&, const StrokeStyle&) = default;
};

// Takes the bytes a dashed outline is about to grow by; throws to refuse them. Dashes are charged
// while they are cut, so that a caller's budget stops a pattern of very many dashes early.
using OutlineCharge = std::function<void(std::int64_t bytes)>;

// The area the pen covers when it strokes the path (curves flattened within FlatteningTolerance):
// the union of a rectangle along every segment, a join piece on the outer side of every corner
// (also where a closed contour meets its start), and the caps at the ends of open contours. A
// contour of zero length gets a dot under round caps and an axis-aligned square under square caps.
// The result is marked non-zero, as the drawing library's stroke outlines are; its holes turn
// against its shells. Width 0 (a hairline) covers no area and gives the empty path.
// Dashes are cut before stroking, every dash a contour with caps of its own, and each dash's
// outline is made on its own: the outline of a dashed path is the dashes' outlines one after the
// other, which may overlap where dashes meet. Every one of them turns the same way (holes against
// them), so the non-zero rule fills their union, as it does for the drawing library's own dashed
// outlines; the work grows with the number of dashes, not faster. Their bytes (points and verbs)
// go to `charge` in blocks of 64 KiB as the outline grows, the rest at the end.
// Failures: "STROKE_STYLE" with field "width", "miterLimit" or "dash" for a negative or non-finite
// width or miter limit or an invalid dash pattern; "RENDER_NUMBER_RANGE" for a non-finite
// coordinate; "GEOMETRY_OPERATION" when GEOS cannot merge the pieces; whatever `charge` throws.
Path StrokeOutline(const Path& path, const StrokeStyle& style, const OutlineCharge& charge = {});

}
