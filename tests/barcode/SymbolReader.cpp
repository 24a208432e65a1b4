// Rasterises a record's rectangles and decodes them with zxing-cpp, an independent reader.
#define ZX_USE_UTF8 1
#include "SymbolReader.h"

#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Orvane::Barcode::Testing {
namespace {

// A module is two vector units.
constexpr float PixelsPerUnit = 2.0F;
constexpr float MarginUnits = 20.0F;

// Luminance 0 for dark and 255 for light; four pixels per module, a light margin of ten modules.
struct Raster {
    int Width = 0;
    int Height = 0;
    std::vector<unsigned char> Luminance;
};

Raster Rasterise(const Tamsel::BarcodeRecord& record)
{
    Raster raster;
    raster.Width = static_cast<int>(std::ceil((record.EngineWidth() + 2 * MarginUnits) * PixelsPerUnit));
    raster.Height = static_cast<int>(std::ceil((record.EngineHeight() + 2 * MarginUnits) * PixelsPerUnit));
    raster.Luminance.assign(static_cast<std::size_t>(raster.Width) * static_cast<std::size_t>(raster.Height), 255);
    for (const Tamsel::VectorRect& rect : *record.Rects()) {
        // A pixel is dark when its centre lies inside the rectangle.
        const auto first = [](float edge) {
            return static_cast<int>(std::ceil((edge + MarginUnits) * PixelsPerUnit - 0.5F));
        };
        const int left = std::max(0, first(rect.X()));
        const int right = std::min(raster.Width, first(rect.X() + rect.W()));
        const int top = std::max(0, first(rect.Y()));
        const int bottom = std::min(raster.Height, first(rect.Y() + rect.H()));
        for (int y = top; y < bottom; ++y) {
            std::fill_n(raster.Luminance.begin() + static_cast<std::ptrdiff_t>(y) * raster.Width + left,
                std::max(0, right - left), static_cast<unsigned char>(0));
        }
    }
    return raster;
}

}

std::optional<ReadSymbol> Read(const Tamsel::BarcodeRecord& record)
{
    const Raster raster = Rasterise(record);
    const ZXing::ImageView image(raster.Luminance.data(), raster.Width, raster.Height, ZXing::ImageFormat::Lum);
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    hints.setReturnCodabarStartEnd(true);
    const ZXing::Result result = ZXing::ReadBarcode(image, hints);
    if (!result.isValid()) {
        return std::nullopt;
    }
    const ZXing::ByteArray& bytes = result.bytes();
    return ReadSymbol{std::string(bytes.begin(), bytes.end()), result.text(), ZXing::ToString(result.format())};
}

}
