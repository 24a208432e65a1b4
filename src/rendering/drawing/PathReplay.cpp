// Hands a path of the geometry kernel to Cairo as the context's current path.
#include "rendering/drawing/PathReplay.h"

namespace Orvane::Rendering {

using Geometry::PathVerb;
using Geometry::PointF;

void ReplayPath(cairo_t* context, const Geometry::Path& path)
{
    // Cairo keeps contours until a fill, stroke or clip consumes them, so any left by an earlier
    // caller would otherwise be drawn along with these.
    cairo_new_path(context);
    cairo_set_fill_rule(context,
        path.GetFillRule() == Geometry::FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    AppendPath(context, path);
}

// Walks the verbs and the points in step. It neither clears the current path nor sets a fill rule,
// so several outlines can be gathered into one path, as RectangleFills::Flush does; the caller
// chooses the rule.
void AppendPath(cairo_t* context, const Geometry::Path& path)
{
    const std::vector<PointF>& points = path.Points();
    std::size_t next = 0;
    double currentX = 0;
    double currentY = 0;
    // Where the contour at hand began, kept apart from the current point because Close goes back
    // to it.
    double startX = 0;
    double startY = 0;
    for (const PathVerb verb : path.Verbs()) {
        switch (verb) {
        case PathVerb::Move:
            startX = currentX = points[next].x;
            startY = currentY = points[next].y;
            cairo_move_to(context, currentX, currentY);
            break;
        case PathVerb::Line:
            currentX = points[next].x;
            currentY = points[next].y;
            cairo_line_to(context, currentX, currentY);
            break;
        case PathVerb::Quad: {
            // The cubic with the same curve: each control point two thirds of the way to the
            // quadratic control point from its end.
            const double controlX = points[next].x;
            const double controlY = points[next].y;
            const double endX = points[next + 1].x;
            const double endY = points[next + 1].y;
            // From (0, 0) with control (3, 3) and end (6, 0), the cubic's control points are (2,
            // 2) and (4, 2).
            cairo_curve_to(context, currentX + 2.0 / 3.0 * (controlX - currentX),
                currentY + 2.0 / 3.0 * (controlY - currentY), endX + 2.0 / 3.0 * (controlX - endX),
                endY + 2.0 / 3.0 * (controlY - endY), endX, endY);
            currentX = endX;
            currentY = endY;
            break;
        }
        case PathVerb::Cubic:
            currentX = points[next + 2].x;
            currentY = points[next + 2].y;
            cairo_curve_to(
                context, points[next].x, points[next].y, points[next + 1].x, points[next + 1].y, currentX, currentY);
            break;
        case PathVerb::Close:
            cairo_close_path(context);
            // Cairo's current point is back at the contour's start after closing. A Quad that
            // follows without a Move would otherwise work out its first control point from the
            // wrong place.
            currentX = startX;
            currentY = startY;
            break;
        }
        // Has to match what the case above has read, or each later verb would take the wrong
        // points.
        next += Geometry::PointsOf(verb);
    }
}

}
