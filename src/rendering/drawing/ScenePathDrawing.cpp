// Draws one vector path of a scene.
#include "rendering/drawing/ElementDrawing.h"

#include "rendering/drawing/PathReplay.h"
#include "rendering/geometry/PathBounds.h"
#include "rendering/scene/model/SceneColor.h"

namespace Orvane::Rendering::ElementDrawing {

namespace {

    // The scene builder keeps each bar of a DataBar Limited symbol as one rectangle path.
    constexpr std::string_view LimitedBarKind = "dbarLimited";
    // The stroke of scene paths.
    constexpr double MiterLimit = 4;

}

// Tries the cheapest route first: a fill goes to the rectangle batch, then to the coverage masks,
// and only what both refuse is drawn by Ink. Stroked paths skip both shortcuts.
void Path(cairo_t* canvas, const Tamsel::ScenePath& path, bool crispLimitedBars, RectangleFills& rectangles,
    MaskedFills& masks)
{
    std::shared_ptr<const Geometry::Path> outline = path.Outline();
    // All three conditions must hold: a bar whose outline is not a plain rectangle keeps the
    // default anti-aliasing.
    const bool crisp = crispLimitedBars && path.Kind == LimitedBarKind && Geometry::AsRectangle(*outline).has_value();
    const cairo_antialias_t antialias = crisp ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_DEFAULT;
    const std::uint32_t argb = Tamsel::SceneColor::Argb(path.Color);
    if (path.StrokeWidth <= 0 && rectangles.Add(outline, argb, antialias)) {
        return;
    }
    // Rectangles batched for earlier paths have to reach the canvas before this one, or they would
    // later paint over it and break the drawing order.
    rectangles.Flush();
    if (path.StrokeWidth <= 0 && masks.Fill(outline, argb, antialias)) {
        return;
    }
    cairo_set_antialias(canvas, antialias);
    Ink(canvas, *outline, argb, path.StrokeWidth);
}

void Ink(cairo_t* canvas, const Geometry::Path& outline, std::uint32_t argb, float strokeWidth)
{
    SetColour(canvas, argb);
    ReplayPath(canvas, outline);
    // Either branch consumes cairo's current path, so the next replay starts from an empty one.
    if (strokeWidth > 0) {
        cairo_set_line_width(canvas, strokeWidth);
        cairo_set_line_cap(canvas, CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(canvas, CAIRO_LINE_JOIN_MITER);
        cairo_set_miter_limit(canvas, MiterLimit);
        cairo_stroke(canvas);
    } else {
        cairo_fill(canvas);
    }
}

}
