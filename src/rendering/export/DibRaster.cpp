// Printer rasters of a scene: the whole page for label printers, bands of it for sheet printers.
#include "rendering/export/DibRaster.h"

#include "core/measures/Units.h"
#include "core/services/TamselError.h"
#include "rendering/export/SceneRaster.h"

#include <algorithm>

namespace Orvane::Rendering {

DibImage DibRaster::Bgra(const Tamsel::Scene& scene, double dpiX, double dpiY, bool onA4, CoverageMaskCache* masks)
{
    const RasterImage raster = BgraPixels(scene, dpiX, dpiY, onA4, masks);
    return DibImage::FromRows(raster, 0, raster.Height(), dpiX, dpiY, SceneDrawing::PageDigest(scene, onA4));
}

RasterImage DibRaster::BgraPixels(
    const Tamsel::Scene& scene, double dpiX, double dpiY, bool onA4, CoverageMaskCache* masks)
{
    if (onA4) {
        SceneDrawing::GuardA4(scene);
    }
    const SceneDrawing::PixelSize size = SceneDrawing::RasterSize(onA4 ? SceneDrawing::A4WidthPt : scene.WidthPt(),
        onA4 ? SceneDrawing::A4HeightPt : scene.HeightPt(), dpiX, dpiY);
    // A printer needs a page with pixels; a negative side would pass the cap as a positive product.
    if (size.Width < 1 || size.Height < 1) {
        throw Tamsel::TamselError("RASTER_CAP", "");
    }
    cairo_matrix_t pointsToPixels;
    cairo_matrix_init_scale(&pointsToPixels, Core::DotsPerPoint(dpiX), Core::DotsPerPoint(dpiY));
    if (onA4) {
        const double offset = static_cast<float>(SceneDrawing::A4LabelOffsetPt);
        cairo_matrix_translate(&pointsToPixels, offset, offset);
    }
    return SceneRaster::Draw(scene, size, SceneRaster::Background::OpaqueWhite, pointsToPixels, false, masks);
}

DibImage DibRaster::BgraBand(const Tamsel::Scene& scene, double dpiX, double dpiY, std::int32_t firstRow,
    std::int32_t rowCount, CoverageMaskCache* masks)
{
    const SceneDrawing::PixelSize page = PrintPixels(scene.WidthPt(), scene.HeightPt(), dpiX, dpiY);
    if (firstRow < 0 || rowCount < 1 || firstRow > page.Height - rowCount
        || std::int64_t(page.Width) * rowCount > PrintBandSequence::MaxBandPixels) {
        throw Tamsel::TamselError("RASTER_CAP", "");
    }
    const std::int32_t above = std::min(firstRow, BandMarginRows);
    const std::int32_t below = std::min(page.Height - (firstRow + rowCount), BandMarginRows);
    // Page row firstRow lands on raster row `above`: whole device rows, so every band sees the same
    // page geometry.
    cairo_matrix_t pointsToPixels;
    cairo_matrix_init_translate(&pointsToPixels, 0, double(above) - double(firstRow));
    cairo_matrix_scale(&pointsToPixels, Core::DotsPerPoint(dpiX), Core::DotsPerPoint(dpiY));
    const RasterImage raster = SceneRaster::Draw(
        scene, {page.Width, rowCount + above + below}, SceneRaster::Background::OpaqueWhite, pointsToPixels, false, masks);
    return DibImage::FromRows(raster, above, rowCount, dpiX, dpiY, scene.Digest());
}

}
