// A scene as device-independent bitmaps for printers: one whole page, or a page in bands.
#pragma once

#include "rendering/drawing/SceneDrawing.h"
#include "rendering/export/DibImage.h"
#include "rendering/export/PrintBandSequence.h"
#include "rendering/scene/pictures/RasterImage.h"
#include "rendering/scene/model/Scene.h"

#include <cstdint>

namespace Orvane::Rendering {

// Stateless; may run on any thread while the scene stays retained. Everything is drawn with
// anti-aliasing throughout (DataBar Limited bars included) on opaque white.
class DibRaster {
public:
    DibRaster() = delete;

    // Rows of page drawing kept above and below a band, so that its edges see the page around them.
    static constexpr std::int32_t BandMarginRows = 16;

    // The page's size in device pixels, ceiling(points × dpi / 72) on each axis. "DPI_RANGE" (empty
    // field) when any value is NaN, infinite or not above 0, or a resolution is above 2400;
    // std::overflow_error for a side beyond the 32-bit range; "RASTER_CAP" (empty field) for a side
    // of no pixels or a row over 4,000,000 pixels.
    static SceneDrawing::PixelSize PrintPixels(double widthPoints, double heightPoints, double dpiX, double dpiY);

    // The bands of a page of that many pixels; see PrintBandSequence.
    static PrintBandSequence PrintBands(std::int32_t width, std::int32_t height) noexcept;

    // The whole page: the label alone, or with onA4 the label on an A4 page 10 mm from its left and
    // top edges. Fails with "A4_NONFIT" (onA4), like SceneDrawing::RasterSize, and with "RASTER_CAP"
    // (empty field) for a page of no pixels. SceneHash is SceneDrawing::PageDigest. Given coverage
    // masks (a rendering session's), fills that repeat are blended from them: the same pixels.
    static DibImage Bgra(const Tamsel::Scene& scene, double dpiX, double dpiY, bool onA4,
        CoverageMaskCache* masks = nullptr);
    // Bgra's page as drawn, without the copy into a bitmap: what a label printer turns into dots.
    // Fails like Bgra.
    static RasterImage BgraPixels(const Tamsel::Scene& scene, double dpiX, double dpiY, bool onA4,
        CoverageMaskCache* masks = nullptr);

    // Rows firstRow to firstRow + rowCount − 1 of the page PrintPixels gives for the scene at these
    // resolutions, drawn with up to 16 rows of the page around them so that bands join without
    // seams. Fails like PrintPixels, and with "RASTER_CAP" (empty field) for rows outside the page
    // or a band over 4,000,000 pixels. SceneHash is the scene's digest.
    static DibImage BgraBand(const Tamsel::Scene& scene, double dpiX, double dpiY, std::int32_t firstRow,
        std::int32_t rowCount, CoverageMaskCache* masks = nullptr);
};

}
