// PNG previews of a scene, alone or placed on an A4 page.
#include "rendering/drawing/SceneDrawing.h"

#include "core/measures/Units.h"
#include "core/services/TamselError.h"
#include "rendering/drawing/PngWriter.h"
#include "rendering/drawing/RasterTiles.h"

namespace Orvane::Rendering {

std::vector<unsigned char> SceneDrawing::Raster(
    const Tamsel::Scene& scene, double dpiX, double dpiY, bool onA4, bool transparent, CoverageMaskCache* masks)
{
    if (onA4) {
        GuardA4(scene);
    }
    const PixelSize size
        = RasterSize(onA4 ? A4WidthPt : scene.WidthPt(), onA4 ? A4HeightPt : scene.HeightPt(), dpiX, dpiY);
    // A PNG has at least one pixel; a negative side would pass the cap as a positive product.
    if (size.Width < 1 || size.Height < 1) {
        throw Tamsel::TamselError("RASTER_DIMENSIONS", "");
    }
    RasterImage raster(size.Width, size.Height);
    RasterTiles::Draw(raster, [&](cairo_t* canvas) {
        // Opaque white paper, or transparent white, which premultiplied is all zero.
        cairo_set_operator(canvas, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgba(canvas, 1, 1, 1, transparent ? 0 : 1);
        cairo_paint(canvas);
        cairo_set_operator(canvas, CAIRO_OPERATOR_OVER);
        cairo_scale(canvas, Core::DotsPerPoint(dpiX), Core::DotsPerPoint(dpiY));
        if (onA4) {
            const float offset = static_cast<float>(A4LabelOffsetPt);
            cairo_translate(canvas, offset, offset);
        }
        Draw(canvas, scene, true, masks);
    });
    return PngWriter::Encode(raster, !transparent);
}

}
