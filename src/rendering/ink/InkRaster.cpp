// The raster of the ink test: its resolution for a region of the label, and one element drawn into it.
#include "rendering/ink/InkRaster.h"

#include "core/measures/Units.h"
#include "core/services/TamselError.h"
#include "rendering/drawing/RasterTiles.h"
#include "rendering/drawing/SceneDrawing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Orvane::Rendering {

namespace {

    using Core::PointsPerMM;

    // ceiling(points × scale), at least 1; 2^31 and more count as the largest 32-bit value.
    std::int32_t Side(double points, double scale)
    {
        const double pixels = std::ceil(points * scale);
        constexpr std::int32_t largest = std::numeric_limits<std::int32_t>::max();
        // The negated comparison also sends NaN to 1.
        if (!(pixels >= 1)) {
            return 1;
        }
        // The limit is tested before the cast, because converting a double outside the integer's
        // range is undefined.
        return pixels >= double(largest) ? largest : static_cast<std::int32_t>(pixels);
    }

}

InkRaster InkRaster::For(double widthMM, double heightMM)
{
    const double widthPt = widthMM * PointsPerMM;
    const double heightPt = heightMM * PointsPerMM;
    InkRaster raster;
    // A longer side of 1024 points gives 2048 / 1024 = 2 pixels a point; up to 512 points MaxScale
    // applies. The inner 1.0 keeps the divisor away from zero.
    raster.Scale = std::min(MaxScale, MaxSide / std::max(1.0, std::max(widthPt, heightPt)));
    raster.Columns = Side(widthPt, raster.Scale);
    raster.Rows = Side(heightPt, raster.Scale);
    // The sides are tested first, so the 64-bit product cannot overflow. A full 2048 × 2048 raster
    // needs exactly MaxBytes and passes.
    if (raster.Columns > MaxSide || raster.Rows > MaxSide
        || std::int64_t(raster.Columns) * raster.Rows * 8 > MaxBytes) {
        throw Tamsel::TamselError("QUALITY_GEOMETRY_CAP", "");
    }
    return raster;
}

RasterImage InkRaster::Draw(
    const Tamsel::Scene& scene, std::string_view elementId, double leftMM, double topMM) const
{
    RasterImage bitmap(Columns, Rows);
    RasterTiles::Draw(bitmap, [&](cairo_t* canvas) {
        // Cairo applies the later call to the coordinates first: a scene point is shifted by the
        // region's corner in points, then scaled to pixels. Swapping the calls would make the
        // shift count as pixels.
        cairo_scale(canvas, Scale, Scale);
        cairo_translate(canvas, -leftMM * PointsPerMM, -topMM * PointsPerMM);
        SceneDrawing::DrawElement(canvas, scene, elementId, false);
    });
    return bitmap;
}

}
