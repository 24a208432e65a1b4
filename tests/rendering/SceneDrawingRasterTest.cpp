// PNG previews of scenes: size, paper, transparency, the A4 page, wide rasters, real barcodes read back.
// read back.
#include "SceneDrawingTestScenes.h"

#include "support/Failures.h"

#include "barcode/Zint.h"
#include "core/services/TamselError.h"
#include "rendering/drawing/SceneDrawing.h"

#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Orvane::Rendering::SceneDrawing;
using namespace SceneDrawingTestScenes;

// The members are int and not bytes, so that Near can subtract two of them and get a negative
// result without wrapping.
struct Rgba {
    int r, g, b, a;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

// GoogleTest uses this operator to print the colours when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Rgba& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// Blending half-transparent colours may round either way, so each colour channel may be off by
// one. Alpha has to match exactly.
bool Near(const Rgba& a, const Rgba& b)
{
    return std::abs(a.r - b.r) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.b - b.b) <= 1 && a.a == b.a;
}

// A PNG read back with libpng as straight RGBA, and the colour type its header declares.
struct Decoded {
    int Width = 0;
    int Height = 0;
    // Minus one is no PNG colour type, so a Decoded that was never filled cannot match an expected
    // type.
    int ColourType = -1;
    std::vector<unsigned char> Pixels;

    // Pixels holds four bytes each, row after row without padding. In an image 464 wide, pixel (5,
    // 5) starts at byte (5 * 464 + 5) * 4 = 9300. Both coordinates must lie inside the image.
    Rgba At(int x, int y) const
    {
        const unsigned char* p = &Pixels[(std::size_t(y) * std::size_t(Width) + std::size_t(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

Decoded Decode(const std::vector<unsigned char>& png)
{
    // Signature (8), IHDR length and type (8), width and height (8), bit depth (1), colour type.
    if (png.size() < 26) {
        throw std::runtime_error("not a PNG");
    }
    Decoded decoded;
    // The colour type is taken from the raw header because the pixels are converted to RGBA below,
    // after which an opaque file and one with alpha look alike. The sizes listed above add up to
    // 25, which makes it byte 25.
    decoded.ColourType = png[25];
    // libpng's simplified interface needs the structure zeroed and its version set before the
    // first call.
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, png.data(), png.size()) == 0) {
        throw std::runtime_error(image.message);
    }
    // The format has to be set before PNG_IMAGE_SIZE is used, since the buffer size depends on it.
    // A file without alpha is given 255 for each pixel.
    image.format = PNG_FORMAT_RGBA;
    decoded.Width = int(image.width);
    decoded.Height = int(image.height);
    decoded.Pixels.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks for tightly packed rows, which is the layout At counts on.
    if (png_image_finish_read(&image, nullptr, decoded.Pixels.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        throw std::runtime_error(image.message);
    }
    return decoded;
}

using TestSupport::CodeAndFieldOf;

TEST(SceneDrawingRaster, OpaquePreviewOnWhitePaper)
{
    const Decoded png = Decode(SceneDrawing::Raster(*BarAndSquareLabel(), 203, 203, false, false));
    EXPECT_EQ(png.Width, 464);
    EXPECT_EQ(png.Height, 320);
    // An opaque preview is stored without an alpha channel, so the 255 in the checks below is
    // filled in by Decode.
    EXPECT_EQ(png.ColourType, PNG_COLOR_TYPE_RGB);
    // 203 / 72 pixels a point: the bar covers pixels 29 to 83 across, the square 141 to 196.
    EXPECT_EQ(png.At(50, 40), (Rgba {0, 0, 0, 255}));
    EXPECT_EQ(png.At(5, 5), (Rgba {255, 255, 255, 255}));
    EXPECT_EQ(png.At(463, 319), (Rgba {255, 255, 255, 255}));
    // Red with alpha 128 over white leaves 255 - 128 = 127 in green and blue, while red stays at
    // 255.
    EXPECT_TRUE(Near(png.At(170, 170), Rgba {255, 127, 127, 255})) << png.At(170, 170);
}

TEST(SceneDrawingRaster, TransparentPreviewKeepsStraightAlpha)
{
    const Decoded png = Decode(SceneDrawing::Raster(*BarAndSquareLabel(), 203, 203, false, true));
    EXPECT_EQ(png.ColourType, PNG_COLOR_TYPE_RGB_ALPHA);
    EXPECT_EQ(png.At(50, 40), (Rgba {0, 0, 0, 255}));
    // Cairo keeps colours multiplied by alpha, which here would be (128, 0, 0, 128). PNG wants
    // them straight, so red has to be back at 255.
    EXPECT_TRUE(Near(png.At(170, 170), Rgba {255, 0, 0, 128})) << "alpha divided out again: " << png.At(170, 170);
    int visible = 0;
    for (int y = 0; y < png.Height; ++y) {
        for (int x = 0; x < png.Width; ++x) {
            // The bounds are a pixel or two wider than the shapes, because an edge that falls
            // between pixels leaves a partly covered pixel next to it.
            const bool insideBar = x >= 28 && x <= 85 && y >= 28 && y <= 57;
            const bool insideSquare = x >= 140 && x <= 198 && y >= 140 && y <= 198;
            if (!insideBar && !insideSquare) {
                ASSERT_EQ(png.At(x, y).a, 0) << x << ", " << y;
            }
            visible += png.At(x, y).a != 0 ? 1 : 0;
        }
    }
    // A fully empty image would pass the check for stray pixels, so something must be visible as
    // well.
    EXPECT_GT(visible, 0);
}

TEST(SceneDrawingRaster, LabelOnAnA4Page)
{
    // At 72 dpi a point is one pixel, so the bar is 10 pixels wide and the positions below can be
    // worked out directly in points.
    const auto scene
        = MakeScene({.WidthPt = 20, .HeightPt = 20, .Paths = {Fill("bar", RectSvg(0, 0, 10, 10))}, .Order = {"bar"}});
    const Decoded png = Decode(SceneDrawing::Raster(*scene, 72, 72, true, false));
    EXPECT_EQ(png.Width, 596) << "ceiling of 595.28";
    EXPECT_EQ(png.Height, 842);
    // The label starts 28.35 pixels in.
    EXPECT_EQ(png.At(27, 27), (Rgba {255, 255, 255, 255}));
    // The bar runs from 28.35 to 38.35 in both directions. Pixels 28 and 38 are only partly
    // covered, so the checks use their neighbours: 27 and 39 are white, 29 and 37 black.
    EXPECT_EQ(png.At(29, 29), (Rgba {0, 0, 0, 255}));
    EXPECT_EQ(png.At(37, 37), (Rgba {0, 0, 0, 255}));
    EXPECT_EQ(png.At(39, 39), (Rgba {255, 255, 255, 255}));
    EXPECT_EQ(png.At(595, 841), (Rgba {255, 255, 255, 255}));
}

TEST(SceneDrawingRaster, RasterWiderThanOneCairoSurface)
{
    // 40,000 pixels across: two tiles, the second beginning at pixel 32,767.
    const auto scene = MakeScene({.WidthPt = 40000,
        .HeightPt = 2,
        .Paths = {Fill("a", RectSvg(32760, 0, 32780, 2)), Fill("b", RectSvg(39990, 0, 40000, 1))},
        .Order = {"a", "b"}});
    const Decoded png = Decode(SceneDrawing::Raster(*scene, 72, 72, false, false));
    ASSERT_EQ(png.Width, 40000);
    ASSERT_EQ(png.Height, 2);
    const Rgba black {0, 0, 0, 255};
    const Rgba white {255, 255, 255, 255};
    EXPECT_EQ(png.At(32759, 1), white);
    // These pixels lie on both sides of the border at 32,767. A gap, a doubled column or a tile
    // shifted by one pixel would show here or at the white pixels just outside the bar.
    for (const int x : {32760, 32766, 32767, 32768, 32779}) {
        EXPECT_EQ(png.At(x, 1), black) << x;
    }
    EXPECT_EQ(png.At(32780, 1), white);
    EXPECT_EQ(png.At(39990, 0), black);
    EXPECT_EQ(png.At(39999, 0), black);
    // Path "b" is one pixel high in an image of two rows, so the lower row stays white.
    EXPECT_EQ(png.At(39999, 1), white);
}

TEST(SceneDrawingRaster, RefusesRastersWithoutPixelsAndResolutionsOutOfRange)
{
    EXPECT_EQ(CodeAndFieldOf([] { SceneDrawing::Raster(*MakeScene({.WidthPt = 0, .HeightPt = 10}), 72, 72, false, false); }),
        "RASTER_DIMENSIONS|");
    // With both sides negative the area is positive, so each side has to be checked by itself.
    EXPECT_EQ(CodeAndFieldOf([] { SceneDrawing::Raster(*MakeScene({.WidthPt = -10, .HeightPt = -10}), 72, 72, false, true); }),
        "RASTER_DIMENSIONS|");
    EXPECT_EQ(CodeAndFieldOf([] { SceneDrawing::Raster(*BarAndSquareLabel(), 2400.0001, 72, false, false); }), "DPI_RANGE|");
}

TEST(SceneDrawingRaster, LimitedBarsAreCrispInPreviewsOnly)
{
    // The two drawings below start from this one record, so a difference between them comes from
    // the way they are drawn and not from the symbol.
    const Tamsel::BarcodeRecord record
        = Orvane::Barcode::Zint::Encode("dbarLimited", "0950110153000", 0.264, 58, 24, false);
    const auto scene = BarcodeScene(record, 0.264);
    // At 203 dpi a 0.264 mm module is 2.11 pixels: bar edges fall between pixels.
    const Decoded preview = Decode(SceneDrawing::Raster(*scene, 203, 203, false, true));
    int partial = 0;
    // Alpha is the last of the four bytes, so the loop starts at 3 and moves on by 4. The preview
    // is transparent because on white paper alpha would be 255 throughout and soft edges would not
    // show.
    for (std::size_t alpha = 3; alpha < preview.Pixels.size(); alpha += 4) {
        partial += preview.Pixels[alpha] != 0 && preview.Pixels[alpha] != 255 ? 1 : 0;
    }
    EXPECT_EQ(partial, 0) << "no partial alpha in the PNG preview";

    const double scale = 203.0 / 72;
    // This is the same scale as the preview, drawn without going through Raster, so the bar edges
    // fall between pixels here too.
    const RasterImage printed = DrawAt(*scene, 200, 100, scale, false);
    // A raster pixel holds its alpha in the top eight bits. One partly covered pixel is enough to
    // show that the edges were not snapped.
    EXPECT_TRUE(std::any_of(printed.Pixels().begin(), printed.Pixels().end(), [](std::uint32_t pixel) {
        return (pixel >> 24) != 0 && (pixel >> 24) != 255;
    })) << "printer rasters and PDF pages keep the bars anti-aliased";
}

std::string ReadSymbolText(const std::vector<unsigned char>& png, ZXing::BarcodeFormat format)
{
    const Decoded decoded = Decode(png);
    std::vector<unsigned char> luminance;
    for (std::size_t i = 0; i < decoded.Pixels.size(); i += 4) {
        // Green alone serves as brightness: in a black and white symbol the three channels are
        // equal. Alpha is ignored, so the PNG should be an opaque preview.
        luminance.push_back(decoded.Pixels[i + 1]);
    }
    // The view only points at the luminance bytes, so the vector must stay alive and unchanged
    // until the symbol has been read.
    const ZXing::ImageView image(luminance.data(), decoded.Width, decoded.Height, ZXing::ImageFormat::Lum);
    const ZXing::Result result = ZXing::ReadBarcode(image, ZXing::DecodeHints().setFormats(format));
    // A failed read becomes a text as well, so the test then fails with "unreadable" shown beside
    // the expected value.
    return result.isValid() ? result.text() : "unreadable";
}

TEST(SceneDrawingRaster, RealSymbolsReadBackFromThePreview)
{
    // The payload already ends in its check digit: 4 + 3 * 6 = 22, and 8 more makes 30. At 300 dpi
    // a 0.33 mm module is about 3.9 pixels wide.
    const Tamsel::BarcodeRecord ean = Orvane::Barcode::Zint::Encode("ean13", "4600000000008", 0.33, 58, 24, false);
    EXPECT_EQ(
        ReadSymbolText(SceneDrawing::Raster(*BarcodeScene(ean, 0.33), 300, 300, false, false), ZXing::BarcodeFormat::EAN13),
        "4600000000008");
    // At 203 dpi a 0.5 mm module comes to almost exactly 4 pixels, so this symbol can be read at
    // the lower resolution.
    const Tamsel::BarcodeRecord matrix
        = Orvane::Barcode::Zint::Encode("dataMatrix", "Ziver Quorin", 0.5, 58, 24, false);
    EXPECT_EQ(ReadSymbolText(SceneDrawing::Raster(*BarcodeScene(matrix, 0.5), 203, 203, false, false),
                  ZXing::BarcodeFormat::DataMatrix),
        "Ziver Quorin");
}

}
