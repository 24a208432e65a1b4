// Draws an immutable scene, or one of its elements, on a Cairo canvas in points.
#include "rendering/drawing/SceneDrawing.h"

#include "core/ObjectDisposedError.h"
#include "rendering/drawing/CairoHandles.h"
#include "rendering/drawing/ElementDrawing.h"

namespace Orvane::Rendering {

namespace {

    // Cairo snaps a clip without anti-aliasing to whole device units. On a vector surface those are
    // points, and the scene's right and bottom edges would lose up to a point; there the clip stays
    // exact, as a PDF reader clips anyway.
    cairo_antialias_t SceneClipAntialias(cairo_t* canvas)
    {
        switch (cairo_surface_get_type(cairo_get_target(canvas))) {
        case CAIRO_SURFACE_TYPE_PDF:
        case CAIRO_SURFACE_TYPE_PS:
        case CAIRO_SURFACE_TYPE_SVG:
            return CAIRO_ANTIALIAS_DEFAULT;
        default:
            return CAIRO_ANTIALIAS_NONE;
        }
    }

    void RequireLive(const Tamsel::Scene& scene)
    {
        if (scene.Disposed()) {
            throw Tamsel::ObjectDisposedError("Scene");
        }
    }

    // The parts of one element, with nothing of their paint left on the canvas afterwards.
    void DrawParts(cairo_t* canvas, const Tamsel::Scene& scene, std::string_view elementId, bool crispLimitedBars)
    {
        const Cairo::SavedState state(canvas);
        for (const Tamsel::ScenePath& path : *scene.Paths()) {
            if (path.ElementId == elementId) {
                ElementDrawing::Path(canvas, path, crispLimitedBars);
            }
        }
        for (const Tamsel::SceneImage& image : scene.Images()) {
            if (image.ElementId == elementId && !image.Hidden) {
                ElementDrawing::Image(canvas, image);
            }
        }
    }

}

void SceneDrawing::Draw(cairo_t* canvas, const Tamsel::Scene& scene, bool crispLimitedBars)
{
    RequireLive(scene);
    Cairo::Require(cairo_status(canvas));
    {
        const Cairo::SavedState state(canvas);
        cairo_new_path(canvas);
        cairo_rectangle(canvas, 0, 0, static_cast<float>(scene.WidthPt()), static_cast<float>(scene.HeightPt()));
        cairo_set_antialias(canvas, SceneClipAntialias(canvas));
        cairo_clip(canvas);
        if (scene.PaperSvg()) {
            ElementDrawing::ClipToSvg(canvas, *scene.PaperSvg());
        }
        for (const std::string& elementId : *scene.Order()) {
            DrawParts(canvas, scene, elementId, crispLimitedBars);
        }
    }
    Cairo::Require(cairo_status(canvas));
}

void SceneDrawing::DrawElement(
    cairo_t* canvas, const Tamsel::Scene& scene, std::string_view elementId, bool crispLimitedBars)
{
    RequireLive(scene);
    Cairo::Require(cairo_status(canvas));
    DrawParts(canvas, scene, elementId, crispLimitedBars);
    Cairo::Require(cairo_status(canvas));
}

}
