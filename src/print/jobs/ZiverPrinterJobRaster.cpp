// The label's 1-bit raster at the printer's resolution, with mid-tone fills screened.
#include "core/measures/Units.h"
#include "print/jobs/ZiverPrinterJob.h"

#include "core/services/TamselError.h"
#include "rendering/export/DibRaster.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <span>
#include <stdexcept>
#include <string_view>

namespace Orvane::Print {

namespace {

using Orvane::Core::PointsPerMM;
constexpr double SizeToleranceMm = 0.5;
// Cairo's ARGB32 words are the BGRA bytes the thresholding reads only on little-endian machines.
static_assert(std::endian::native == std::endian::little);
// A raster up to this many dots larger than the label is cut silently (the page rounds up).
constexpr std::int32_t CropToleranceDots = 2;
constexpr std::int32_t LabelThreshold = 128;
// Fills darker or lighter than these luminances keep the plain threshold.
constexpr std::int32_t LightestTint = 244;
constexpr std::int32_t DarkestTint = 16;

bool FilledShape(const Tamsel::ScenePath& path)
{
    constexpr std::array<std::string_view, 4> kinds {"rectangle", "oval", "ziverFill", "paper"};
    return path.StrokeWidth == 0 && path.Color && path.Color->size() == 9
        && std::find(kinds.begin(), kinds.end(), path.Kind) != kinds.end();
}

// Unsigned from_chars takes neither a sign nor a "0x", so all eight characters must be digits.
std::uint32_t HexArgb(std::string_view digits)
{
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        throw std::invalid_argument("Scene colour is not hexadecimal: " + std::string(digits));
    }
    return value;
}

// The channel composited over white, halves to even.
std::int32_t OverWhite(std::uint32_t channel, double alpha)
{
    return static_cast<std::int32_t>(std::nearbyint(static_cast<double>(channel) * alpha + (1 - alpha) * 255));
}

}

std::vector<std::int32_t> ZiverPrinterJob::Tints(const Tamsel::Scene& scene)
{
    std::vector<std::int32_t> tints;
    for (const Tamsel::ScenePath& path : *scene.Paths()) {
        if (!FilledShape(path)) {
            continue;
        }
        const std::uint32_t argb = HexArgb(std::string_view(*path.Color).substr(1));
        const double alpha = static_cast<double>(argb >> 24) / 255.0;
        const std::int32_t red = OverWhite((argb >> 16) & 0xFF, alpha);
        const std::int32_t green = OverWhite((argb >> 8) & 0xFF, alpha);
        const std::int32_t blue = OverWhite(argb & 0xFF, alpha);
        const std::int32_t luminance = (blue * 114 + green * 587 + red * 299) / 1000;
        const std::int32_t tint = red * 65536 + green * 256 + blue;
        if (luminance >= DarkestTint && luminance <= LightestTint
            && std::find(tints.begin(), tints.end(), tint) == tints.end()) {
            tints.push_back(tint);
        }
    }
    return tints;
}

MonoRaster ZiverPrinterJob::Raster(
    const Tamsel::Scene* scene, const ZiverPrinterProfile& profile, Rendering::CoverageMaskCache* masks)
{
    if (scene == nullptr) {
        throw std::invalid_argument("scene");
    }
    profile.Validate();
    // Written so that a NaN side fails here too.
    if (!(std::abs(scene->WidthPt() / PointsPerMM - profile.ZiverWidthMm()) <= SizeToleranceMm)
        || !(std::abs(scene->HeightPt() / PointsPerMM - profile.ZiverHeightMm()) <= SizeToleranceMm)) {
        throw Tamsel::TamselError("PRINTER_PROFILE", "ziver size differs from the profile");
    }
    const double dpi = profile.Dpi();
    // Thresholded where it was drawn: a label's page is not worth copying into a bitmap first.
    const Rendering::RasterImage page = Rendering::DibRaster::BgraPixels(*scene, dpi, dpi, false, masks);
    const std::vector<std::int32_t> tints = Tints(*scene);
    const MonoRaster raster = MonoRaster::FromBgra(std::span(reinterpret_cast<const unsigned char*>(page.Pixels().data()),
                                                       page.Pixels().size_bytes()),
        page.Width(), page.Height(), page.Stride(), LabelThreshold, tints);
    const std::int32_t width = std::min(raster.Width(), profile.WidthDots());
    const std::int32_t height = std::min(raster.Height(), profile.HeightDots());
    if (raster.Width() - width > CropToleranceDots || raster.Height() - height > CropToleranceDots) {
        throw Tamsel::TamselError("RASTER_CAP", "ziver raster larger than the profile");
    }
    return raster.Crop(width, height);
}

}
