// The device-pixel size of a printed page and the bands it is printed in.
#include "rendering/export/DibRaster.h"

#include "core/measures/Units.h"
#include "core/services/TamselError.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace Orvane::Rendering {

namespace {

    bool Positive(double value) { return std::isfinite(value) && value > 0; }

    std::int32_t DeviceSide(double points, double dpi)
    {
        const double pixels = std::ceil(Core::PointsToDots(points, dpi));
        if (!(pixels <= double(std::numeric_limits<std::int32_t>::max()))) {
            throw std::overflow_error("A page side is beyond the 32-bit range.");
        }
        return static_cast<std::int32_t>(pixels);
    }

}

SceneDrawing::PixelSize DibRaster::PrintPixels(double widthPoints, double heightPoints, double dpiX, double dpiY)
{
    if (!Positive(widthPoints) || !Positive(heightPoints) || !Positive(dpiX) || !Positive(dpiY)
        || dpiX > SceneDrawing::MaxDpi || dpiY > SceneDrawing::MaxDpi) {
        throw Tamsel::TamselError("DPI_RANGE", "");
    }
    const SceneDrawing::PixelSize size {DeviceSide(widthPoints, dpiX), DeviceSide(heightPoints, dpiY)};
    // A product too small for a double comes out as no pixels at all.
    if (size.Width < 1 || size.Height < 1 || size.Width > PrintBandSequence::MaxWidth) {
        throw Tamsel::TamselError("RASTER_CAP", "");
    }
    return size;
}

PrintBandSequence DibRaster::PrintBands(std::int32_t width, std::int32_t height) noexcept { return {width, height}; }

}
