// A raster with a scene drawn over its background: the one drawing routine of exports and printer rasters.
#include "rendering/export/SceneRaster.h"

#include "rendering/drawing/RasterTiles.h"

namespace Orvane::Rendering::SceneRaster {

RasterImage Draw(const Tamsel::Scene& scene, SceneDrawing::PixelSize size, Background background,
    const cairo_matrix_t& pointsToPixels, bool crispLimitedBars, CoverageMaskCache* masks)
{
    // The background is painted over every pixel of every tile first.
    RasterImage raster = RasterImage::ForOverwrite(size.Width, size.Height);
    RasterTiles::Draw(raster, [&](cairo_t* canvas) {
        cairo_set_operator(canvas, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgba(canvas, 1, 1, 1, background == Background::OpaqueWhite ? 1 : 0);
        cairo_paint(canvas);
        cairo_set_operator(canvas, CAIRO_OPERATOR_OVER);
        cairo_transform(canvas, &pointsToPixels);
        SceneDrawing::Draw(canvas, scene, crispLimitedBars, masks);
    });
    return raster;
}

}
