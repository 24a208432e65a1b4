// PNG and JPEG files of a scene at a chosen resolution.
#include "rendering/export/SceneExport.h"

#include "core/measures/Units.h"
#include "core/services/TamselError.h"
#include "rendering/drawing/PngWriter.h"
#include "rendering/drawing/SceneDrawing.h"
#include "rendering/export/DibRaster.h"
#include "rendering/export/JpegWriter.h"
#include "rendering/export/SceneRaster.h"

#include <algorithm>
#include <optional>

namespace Orvane::Rendering {

namespace {

    constexpr int JpegQuality = 95;

    // A PNG page is drawn this many pixels at a time: a sheet at print resolution never needs its
    // whole raster, and a label small enough is one band drawn as before.
    constexpr std::int64_t PngBandPixels = std::int64_t(1) << 20;

    // The page's rows drawn band by band as the encoder asks for them, each band with the printer
    // bands' margin of page drawing around it so that bands join without seams.
    class PageBands {
    public:
        PageBands(const Tamsel::Scene& scene, SceneDrawing::PixelSize size, double scale)
            : scene_(scene)
            , size_(size)
            , scale_(scale)
            , bandRows_(std::int32_t(std::clamp<std::int64_t>(PngBandPixels / size.Width, 1, size.Height)))
        {
        }

        const std::uint32_t* Row(std::int32_t y)
        {
            if (!band_ || y < first_ || y >= first_ + bandRows_) {
                Draw(y);
            }
            return band_->Row(y - first_ + above_);
        }

    private:
        void Draw(std::int32_t first)
        {
            const std::int32_t rows = std::min(bandRows_, size_.Height - first);
            above_ = std::min(first, DibRaster::BandMarginRows);
            const std::int32_t below = std::min(size_.Height - (first + rows), DibRaster::BandMarginRows);
            // Whole device rows up: every band sees the page's geometry where the whole raster has it.
            cairo_matrix_t pointsToPixels;
            cairo_matrix_init_translate(&pointsToPixels, 0, double(above_) - double(first));
            cairo_matrix_scale(&pointsToPixels, scale_, scale_);
            band_.reset();
            band_ = SceneRaster::Draw(scene_, {size_.Width, rows + above_ + below},
                SceneRaster::Background::TransparentWhite, pointsToPixels, true);
            first_ = first;
        }

        const Tamsel::Scene& scene_;
        SceneDrawing::PixelSize size_;
        double scale_;
        std::int32_t bandRows_;
        std::optional<RasterImage> band_;
        std::int32_t first_ = 0;
        std::int32_t above_ = 0;
    };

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
    if (!jpeg) {
        PageBands bands(scene, size, scale);
        return WithDensity(
            PngWriter::Encode(size.Width, size.Height, [&bands](std::int32_t y) { return bands.Row(y); }, false), dpi, false);
    }
    cairo_matrix_t pointsToPixels;
    cairo_matrix_init_scale(&pointsToPixels, scale, scale);
    const RasterImage raster = SceneRaster::Draw(scene, size, SceneRaster::Background::OpaqueWhite, pointsToPixels, true);
    return WithDensity(JpegWriter::Encode(raster, JpegQuality), dpi, true);
}

}
