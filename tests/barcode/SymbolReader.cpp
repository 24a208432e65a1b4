// Rasterises a record's rectangles and decodes them with zxing-cpp, an independent reader.
#include "SymbolReader.h"

#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Orvane::Barcode::Testing {
namespace {

// A module is two vector units.
constexpr float PixelsPerUnit = 2.0F;
// Becomes 40 light pixels on each side, since a reader needs clear space around a symbol to find
// it.
constexpr float MarginUnits = 20.0F;

// Luminance 0 for dark and 255 for light; four pixels per module, a light margin of ten modules.
struct Raster {
    int Width = 0;
    int Height = 0;
    // Rows from top to bottom, Width bytes each without padding; the image view built in Read
    // depends on this.
    std::vector<unsigned char> Luminance;
};

// The pixels whose centres lie inside the rectangle: [left, right) × [top, bottom).
struct PixelSpan {
    int Left = 0;
    int Right = 0;
    int Top = 0;
    int Bottom = 0;
};

PixelSpan Pixels(const Raster& raster, const Tamsel::VectorRect& rect)
{
    // A pixel belongs to the rectangle if its centre does. X = 0, W = 2 gives edges 40 and 44, so
    // pixels 40 to 43 are filled. Both edges are rounded by the same rule, so touching rectangles
    // neither overlap nor leave a gap.
    const auto first = [](float edge) { return static_cast<int>(std::ceil((edge + MarginUnits) * PixelsPerUnit - 0.5F)); };
    return {std::max(0, first(rect.X())), std::min(raster.Width, first(rect.X() + rect.W())), std::max(0, first(rect.Y())),
        std::min(raster.Height, first(rect.Y() + rect.H()))};
}

Raster Rasterise(const Tamsel::BarcodeRecord& record, std::span<const Tamsel::VectorRect> inverted)
{
    Raster raster;
    raster.Width = static_cast<int>(std::ceil((record.EngineWidth() + 2 * MarginUnits) * PixelsPerUnit));
    raster.Height = static_cast<int>(std::ceil((record.EngineHeight() + 2 * MarginUnits) * PixelsPerUnit));
    // Widened before multiplying, so the product is not computed in int.
    raster.Luminance.assign(static_cast<std::size_t>(raster.Width) * static_cast<std::size_t>(raster.Height), 255);
    const auto row = [&raster](int y) { return raster.Luminance.begin() + static_cast<std::ptrdiff_t>(y) * raster.Width; };
    for (const Tamsel::VectorRect& rect : *record.Rects()) {
        const PixelSpan span = Pixels(raster, rect);
        for (int y = span.Top; y < span.Bottom; ++y) {
            std::fill_n(row(y) + span.Left, std::max(0, span.Right - span.Left), static_cast<unsigned char>(0));
        }
    }
    // Runs after all dark rectangles are drawn, because it flips what is there. A pixel covered by
    // two inverted rectangles ends up unchanged.
    for (const Tamsel::VectorRect& rect : inverted) {
        const PixelSpan span = Pixels(raster, rect);
        for (int y = span.Top; y < span.Bottom; ++y) {
            for (int x = span.Left; x < span.Right; ++x) {
                row(y)[x] = static_cast<unsigned char>(255 - row(y)[x]);
            }
        }
    }
    return raster;
}

}

std::optional<ReadSymbol> Read(const Tamsel::BarcodeRecord& record, std::span<const Tamsel::VectorRect> inverted)
{
    const Raster raster = Rasterise(record, inverted);
    // The view refers to the pixels without copying them, so the raster has to outlive the call to
    // ReadBarcode.
    const ZXing::ImageView image(raster.Luminance.data(), raster.Width, raster.Height, ZXing::ImageFormat::Lum);
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    // Keeps the start and stop letters of Codabar in the text; the test expects "A123456B", not
    // "123456".
    hints.setReturnCodabarStartEnd(true);
    // No format is suggested to the reader, so the format it reports is evidence of which symbol
    // was drawn.
    const ZXing::Result result = ZXing::ReadBarcode(image, hints);
    if (!result.isValid()) {
        return std::nullopt;
    }
    const ZXing::ByteArray& bytes = result.bytes();
    return ReadSymbol{std::string(bytes.begin(), bytes.end()), result.text(), ZXing::ToString(result.format())};
}

}
