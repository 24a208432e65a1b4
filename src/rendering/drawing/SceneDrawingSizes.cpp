// The size rules of rasters and previews, the A4 fit and the digest of a rendered page.
#include "rendering/drawing/SceneDrawing.h"

#include "core/measures/Units.h"
#include "core/services/TamselError.h"
#include "rendering/scene/digest/SceneDigest.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Orvane::Rendering {

namespace {

    bool InDpiRange(double dpi) { return std::isfinite(dpi) && dpi > 0 && dpi <= SceneDrawing::MaxDpi; }

    // The range is tested on the double, since casting a value that does not fit is undefined. The
    // A4 width at 300 dpi is 2480.31 dots, so 2481 pixels.
    std::int32_t PixelSide(double points, double dpi)
    {
        const double pixels = std::ceil(Core::PointsToDots(points, dpi));
        // Comparisons that NaN fails as well.
        if (!(pixels >= double(std::numeric_limits<std::int32_t>::min())
                && pixels <= double(std::numeric_limits<std::int32_t>::max()))) {
            throw std::overflow_error("A raster side is beyond the 32-bit range.");
        }
        return static_cast<std::int32_t>(pixels);
    }

}

double SceneDrawing::PreviewDpi(const Tamsel::Scene& scene, std::int32_t longestSidePixels)
{
    // Written as negations so that a NaN side is refused too; the division below then has a
    // positive divisor.
    if (!(scene.WidthPt() > 0) || !(scene.HeightPt() > 0)) {
        throw Tamsel::TamselError("RASTER_DIMENSIONS", "");
    }
    // A scene of 288 by 144 points asked for 200 pixels gets 200 × 72 / 288 = 50 dpi; asked for
    // 400 it would get 100 and is held at 72.
    return std::min(Core::PointsPerInch, longestSidePixels * Core::PointsPerInch / std::max(scene.WidthPt(), scene.HeightPt()));
}

void SceneDrawing::GuardA4(const Tamsel::Scene& scene)
{
    // An exact fit passes.
    if (scene.WidthPt() + A4LabelOffsetPt > A4WidthPt || scene.HeightPt() + A4LabelOffsetPt > A4HeightPt) {
        throw Tamsel::TamselError("A4_NONFIT", "");
    }
}

std::string SceneDrawing::PageDigest(const Tamsel::Scene& scene, bool onA4)
{
    return onA4 ? SceneDigest::A4Page(scene.Digest()) : scene.Digest();
}

SceneDrawing::PixelSize SceneDrawing::RasterSize(double widthPoints, double heightPoints, double dpiX, double dpiY)
{
    if (!InDpiRange(dpiX) || !InDpiRange(dpiY)) {
        throw Tamsel::TamselError("DPI_RANGE", "");
    }
    const PixelSize size {PixelSide(widthPoints, dpiX), PixelSide(heightPoints, dpiY)};
    // Multiplied in 64 bits, as two valid sides can exceed 32. A4 at 600 dpi gives 4961 × 7016 =
    // 34,806,376 pixels and passes. A side of zero passes as well; Raster refuses it afterwards.
    const std::int64_t pixels = std::int64_t(size.Width) * std::int64_t(size.Height);
    if (pixels > MaxPixels || pixels * 4 > MaxBytes) {
        throw Tamsel::TamselError("RASTER_CAP", "");
    }
    return size;
}

}
