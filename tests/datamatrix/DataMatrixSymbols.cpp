// zint's modules from the barcode library's rectangles; Cairo for tilted drawings; zxing-cpp and libdmtx.
#include "DataMatrixSymbols.h"

#include "barcode/ZintLibrary.h"

#include <ZXing/ReadBarcode.h>
#include <cairo.h>
#include <dmtx.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace DataMatrixTesting {

namespace {

namespace Zint = Orvane::Barcode::ZintLibrary;

constexpr int BarcodeDataMatrix = 71;
// The highest grey that counts as ink, so an anti-aliased edge pixel of 127 is dark and one of 128
// is paper.
constexpr int InkThreshold = 127;

}

// Rebuilds the module grid from the vector rectangles of the run: edges are divided by the width
// of one module and rounded to whole rows and columns. An empty result is what lets a caller
// search for the longest data that fits a size.
std::optional<Symbol> Encode(const Request& request)
{
    const Zint::Run run = Zint::Encode(BarcodeDataMatrix, reinterpret_cast<const unsigned char*>(request.Data.data()),
        static_cast<std::int32_t>(request.Data.size()), request.InputMode, 0, request.Size, 0, 0, 0.0f, request.Eci);
    // A status below 5 still yields a symbol; only 5 and above count as a refusal.
    if (!run || Zint::Status(run) >= 5)
        return std::nullopt;
    Symbol symbol;
    symbol.Rows = Zint::Rows(run);
    symbol.Cols = Zint::Width(run);
    // Every module starts light, because the rectangles mark only the dark ones.
    symbol.Modules.assign(static_cast<std::size_t>(symbol.Rows) * symbol.Cols, 0);
    // The unit comes from the width alone and also divides the vertical edges, so modules are
    // taken to be square.
    const float unit = Zint::VectorWidth(run) / static_cast<float>(symbol.Cols);
    Orvane::Barcode::ZintRectangle rect;
    for (std::int32_t i = 0; Zint::Rectangle(run, i, rect); ++i) {
        // Both edges are rounded, not the width, so neighbouring rectangles meet on the same
        // module line. With a unit of 2, X = 6 and W = 4 give left 3 and right 5, which darkens
        // columns 3 and 4.
        const int left = static_cast<int>(std::lround(rect.X / unit));
        const int right = static_cast<int>(std::lround((rect.X + rect.W) / unit));
        const int top = static_cast<int>(std::lround(rect.Y / unit));
        const int bottom = static_cast<int>(std::lround((rect.Y + rect.H) / unit));
        for (int r = std::max(top, 0); r < std::min(bottom, symbol.Rows); ++r)
            for (int c = std::max(left, 0); c < std::min(right, symbol.Cols); ++c)
                symbol.Modules[static_cast<std::size_t>(r) * symbol.Cols + c] = 1;
    }
    return symbol;
}

// Writes only the dark modules and leaves the rest of the page as it was, so the page must already
// be paper. Nothing is clipped: the whole symbol has to fit inside the page from (left, top).
void Place(GreyImage& page, const Symbol& symbol, int modulePixels, int left, int top)
{
    for (int r = 0; r < symbol.Rows; ++r)
        for (int c = 0; c < symbol.Cols; ++c)
            if (symbol.At(r, c))
                for (int y = 0; y < modulePixels; ++y)
                    std::fill_n(page.Pixels.begin() + static_cast<std::ptrdiff_t>(top + r * modulePixels + y) * page.Width
                            + left + c * modulePixels,
                        modulePixels, std::uint8_t {0});
}

GreyImage Draw(const Symbol& symbol, int modulePixels, int quietModules, int turns)
{
    GreyImage image;
    // The quiet zone counts on both sides: 10 columns with 2 quiet modules at 2 px give (10 + 4) ×
    // 2 = 28 pixels.
    image.Width = (symbol.Cols + 2 * quietModules) * modulePixels;
    image.Height = (symbol.Rows + 2 * quietModules) * modulePixels;
    image.Pixels.assign(static_cast<std::size_t>(image.Width) * image.Height, 255);
    Place(image, symbol, modulePixels, quietModules * modulePixels, quietModules * modulePixels);
    return Turned(std::move(image), turns);
}

GreyImage Turned(GreyImage image, int turns)
{
    // Each pass makes one quarter turn and swaps width and height; with 0 turns the picture comes
    // back unchanged.
    for (int i = 0; i < turns; ++i) {
        GreyImage turned;
        turned.Width = image.Height;
        turned.Height = image.Width;
        turned.Pixels.resize(image.Pixels.size());
        // Clockwise: the new (x, y) is the old (y, H − 1 − x).
        for (int y = 0; y < turned.Height; ++y)
            for (int x = 0; x < turned.Width; ++x)
                turned.Pixels[static_cast<std::size_t>(y) * turned.Width + x] =
                    image.Pixels[static_cast<std::size_t>(image.Height - 1 - x) * image.Width + y];
        image = std::move(turned);
    }
    return image;
}

GreyImage DrawTilted(const Symbol& symbol, double modulePixels, double degrees)
{
    const double diagonal = std::hypot(symbol.Cols, symbol.Rows) * modulePixels;
    // The diagonal fits at any angle, and the 8 extra modules leave at least 4 of paper on each
    // side. A 10 × 10 symbol at 3 px gives 42.4 + 24, rounded up to 67.
    const int side = static_cast<int>(std::ceil(diagonal + 8 * modulePixels));
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, side, side), cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), cairo_destroy);
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_paint(cr.get());
    // Cairo applies the latest transformation to the points first: the symbol's centre moves to
    // the origin, is turned there, then goes to the middle of the page. As y points down, positive
    // degrees turn clockwise.
    cairo_translate(cr.get(), side / 2.0, side / 2.0);
    cairo_rotate(cr.get(), degrees * M_PI / 180);
    cairo_translate(cr.get(), -symbol.Cols * modulePixels / 2, -symbol.Rows * modulePixels / 2);
    cairo_set_source_rgb(cr.get(), 0, 0, 0);
    // All modules join one path that is filled once. Filling them one by one would leave pale
    // anti-aliased seams between dark neighbours.
    for (int r = 0; r < symbol.Rows; ++r)
        for (int c = 0; c < symbol.Cols; ++c)
            if (symbol.At(r, c))
                cairo_rectangle(cr.get(), c * modulePixels, r * modulePixels, modulePixels, modulePixels);
    cairo_fill(cr.get());
    // Cairo requires the flush before the pixels are read directly, so that pending drawing has
    // reached memory.
    cairo_surface_flush(surface.get());
    GreyImage image;
    image.Width = side;
    image.Height = side;
    image.Pixels.resize(static_cast<std::size_t>(side) * side);
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    // A pixel takes 4 bytes and a row takes `stride` bytes, which may include padding. The drawing
    // is pure grey, so one colour byte stands for all three.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.Pixels[static_cast<std::size_t>(y) * side + x] = data[y * stride + 4 * x + 1];
    return image;
}

std::vector<std::string> ReadTexts(const GreyImage& image)
{
    std::vector<std::string> texts;
    for (const Tamsel::DataMatrixReader::Found& found : Tamsel::DataMatrixReader::Read(image.View(), InkThreshold))
        texts.push_back(found.Text);
    return texts;
}

std::vector<std::string> ZxingTexts(const GreyImage& image)
{
    const ZXing::ImageView view(image.Pixels.data(), image.Width, image.Height, ZXing::ImageFormat::Lum);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::DataMatrix);
    hints.setTryHarder(true);
    std::vector<std::string> texts;
    // The raw bytes are compared, not text converted to a character set, so Base 256 data above
    // 127 stays as encoded.
    for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints))
        if (result.isValid())
            texts.emplace_back(result.bytes().begin(), result.bytes().end());
    return texts;
}

std::vector<std::string> DmtxTexts(const GreyImage& image)
{
    // libdmtx takes a pointer to writable pixels and does not copy them, so this buffer has to
    // outlive the picture and the decoder.
    std::vector<unsigned char> pixels(image.Pixels.begin(), image.Pixels.end());
    DmtxImage* picture = dmtxImageCreate(pixels.data(), image.Width, image.Height, DmtxPack8bppK);
    dmtxImageSetProp(picture, DmtxPropImageFlip, DmtxFlipNone);
    DmtxDecode* decode = dmtxDecodeCreate(picture, 1);
    dmtxDecodeSetProp(decode, DmtxPropFnc1, 0x1D);
    std::vector<std::string> texts;
    // The null timeout sets no time limit; the search goes on until no further region is found. A
    // region that does not decode adds no text.
    while (DmtxRegion* region = dmtxRegionFindNext(decode, nullptr)) {
        if (DmtxMessage* message = dmtxDecodeMatrixRegion(decode, region, DmtxUndefined)) {
            // The explicit length keeps zero bytes in the data, where a plain C string would stop
            // at the first.
            texts.emplace_back(reinterpret_cast<const char*>(message->output), message->outputIdx);
            dmtxMessageDestroy(&message);
        }
        dmtxRegionDestroy(&region);
    }
    // The decoder refers to the picture, so it is released first.
    dmtxDecodeDestroy(&decode);
    dmtxImageDestroy(&picture);
    return texts;
}

}
