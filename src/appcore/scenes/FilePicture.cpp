#include "appcore/scenes/FilePicture.h"

#include "core/services/TamselError.h"
#include "core/text/Base64.h"
#include "rendering/drawing/PngWriter.h"
#include "rendering/export/SceneRaster.h"

#include <algorithm>
#include <cmath>

namespace Tamsel {

std::vector<unsigned char> FilePicture::Png(const Scene& scene)
{
    const double width = scene.WidthPt();
    const double height = scene.HeightPt();
    if (!std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0) {
        throw TamselError("RASTER_DIMENSIONS", "");
    }
    // Scaled to the pixel size rather than drawn at a resolution: a resolution's rounding up could
    // make the longer side 1025 pixels, and a small label would pass the exports' resolution cap.
    const double scale = LongSide / std::max(width, height);
    const auto side = [scale](double points) {
        return std::clamp(static_cast<std::int32_t>(std::lround(points * scale)), 1, LongSide);
    };
    const Orvane::Rendering::SceneDrawing::PixelSize size{side(width), side(height)};
    cairo_matrix_t pointsToPixels;
    cairo_matrix_init_scale(&pointsToPixels, scale, scale);
    const auto raster = Orvane::Rendering::SceneRaster::Draw(
        scene, size, Orvane::Rendering::SceneRaster::Background::TransparentWhite, pointsToPixels, true);
    return Orvane::Rendering::PngWriter::Encode(raster, false);
}

std::string FilePicture::Base64(const Scene& scene)
{
    return Orvane::Core::Base64::Encode(Png(scene));
}

}
