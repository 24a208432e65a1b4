// PNG and JPEG files of a scene at a chosen resolution.
#include "rendering/export/SceneExport.h"

#include "core/measures/Units.h"
#include "core/services/TamselError.h"
#include "rendering/drawing/PngWriter.h"
#include "rendering/drawing/SceneDrawing.h"
#include "rendering/export/JpegWriter.h"
#include "rendering/export/SceneRaster.h"

namespace Orvane::Rendering {

namespace {

    constexpr int JpegQuality = 95;

}

std::vector<unsigned char> SceneExport::Raster(const Tamsel::Scene& scene, std::int32_t dpi, bool jpeg)
{
    const SceneDrawing::PixelSize size = SceneDrawing::RasterSize(scene.WidthPt(), scene.HeightPt(), dpi, dpi);
    // Neither format holds a picture without pixels; a negative side would pass the cap as a positive product.
    if (size.Width < 1 || size.Height < 1) {
        throw Tamsel::TamselError("RASTER_DIMENSIONS", "");
    }
    // The scale in single precision, as the canvas takes it.
    const double scale = static_cast<float>(Core::DotsPerPoint(dpi));
    cairo_matrix_t pointsToPixels;
    cairo_matrix_init_scale(&pointsToPixels, scale, scale);
    const RasterImage raster = SceneRaster::Draw(scene, size,
        jpeg ? SceneRaster::Background::OpaqueWhite : SceneRaster::Background::TransparentWhite, pointsToPixels, true);
    const std::vector<unsigned char> encoded
        = jpeg ? JpegWriter::Encode(raster, JpegQuality) : PngWriter::Encode(raster, false);
    return WithDensity(encoded, dpi, jpeg);
}

}
