// PNG and JPEG export: the resolution recorded in the file, the pixels, and real barcodes read back.
#include "ExportTestSupport.h"
#include "SceneDrawingTestScenes.h"

#include "support/TextBytes.h"

#include "barcode/Zint.h"
#include "rendering/drawing/PngWriter.h"
#include "core/measures/Units.h"
#include "rendering/export/JpegWriter.h"
#include "rendering/export/SceneExport.h"
#include "rendering/export/SceneRaster.h"

#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Orvane::Rendering::SceneDrawing;
using Orvane::Rendering::SceneExport;
using namespace SceneDrawingTestScenes;
using namespace ExportTestSupport;
using TestSupport::BytesOf;

// Reads four bytes from offset, highest first, the order PNG uses for lengths, densities and CRCs:
// 00 00 2E 23 gives 0x2E23, or 11811. The index is not checked, so offset + 3 has to lie inside
// the vector.
std::uint32_t BigEndianAt(const std::vector<unsigned char>& bytes, std::size_t offset)
{
    return std::uint32_t(bytes[offset]) << 24 | std::uint32_t(bytes[offset + 1]) << 16
        | std::uint32_t(bytes[offset + 2]) << 8 | bytes[offset + 3];
}

// An opaque raster for the encoders: white with a black square in the top-left quarter.
RasterImage Opaque(int width, int height)
{
    RasterImage raster(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Both halves are integer divisions: a 3 × 2 raster gets one black pixel at (0, 0), a
            // 16 × 8 one a black block of 8 × 4.
            raster.Row(y)[x] = x < width / 2 && y < height / 2 ? 0xFF000000u : 0xFFFFFFFFu;
        }
    }
    return raster;
}

TEST(ExportRaster, Crc32OfPngChunks)
{
    EXPECT_EQ(SceneExport::Crc32(BytesOf("abc")), 0x352441C2u);
    EXPECT_EQ(SceneExport::Crc32(BytesOf("")), 0u);
    // The IHDR chunk of every PNG carries the CRC of its type and data.
    const std::vector<unsigned char> png = Orvane::Rendering::PngWriter::Encode(Opaque(3, 2), true);
    // The CRC runs over the 4 type bytes and 13 data bytes from 12, leaving out the chunk length
    // at 8 to 11, and is stored right behind them at 29.
    EXPECT_EQ(SceneExport::Crc32(std::span(png).subspan(12, 17)), BigEndianAt(png, 29));
}

TEST(ExportRaster, PngRecordsItsDensityRightAfterTheHeader)
{
    struct Row {
        std::int32_t Dpi;
        std::uint32_t PixelsPerMetre;
    };
    // An inch is 0.0254 m, so 300 dpi is 11811.02 pixels a metre and 203 dpi 7992.13. 72 dpi is
    // 2834.65 and must become 2835, which shows that the value is rounded and not cut.
    for (const Row row : {Row {300, 11811}, Row {203, 7992}, Row {72, 2835}}) {
        SCOPED_TRACE(row.Dpi);
        const std::vector<unsigned char> png = SceneExport::Raster(*BarAndSquareLabel(), row.Dpi, false);
        // The header ends at byte 33 and the density chunk takes 21 more: 4 for the length, 4 for
        // the type, 9 for the data, 4 for the CRC. Stopping on a shorter file keeps the reads
        // below inside the vector.
        ASSERT_GT(png.size(), 54u);
        EXPECT_EQ(BigEndianAt(png, 33), 9u);
        EXPECT_EQ(std::string(png.begin() + 37, png.begin() + 41), "pHYs");
        EXPECT_EQ(BigEndianAt(png, 41), row.PixelsPerMetre);
        EXPECT_EQ(BigEndianAt(png, 45), row.PixelsPerMetre);
        EXPECT_EQ(png[49], 1) << "unit: the metre";
        EXPECT_EQ(BigEndianAt(png, 50), SceneExport::Crc32(std::span(png).subspan(37, 13)));
        // libpng checks the chunk's CRC and reads the density back.
        const ReadPicture read = ReadPng(png);
        EXPECT_TRUE(read.HasDensity);
        EXPECT_EQ(read.DensityX, row.PixelsPerMetre);
        EXPECT_EQ(read.DensityY, row.PixelsPerMetre);
        EXPECT_EQ(read.DensityUnit, PNG_RESOLUTION_METER);
    }
}

TEST(ExportRaster, PngIsTheEncodersOutputWithOneChunkMore)
{
    const std::vector<unsigned char> png = SceneExport::Raster(*BarAndSquareLabel(), 203, false);
    std::vector<unsigned char> withoutChunk(png.begin(), png.begin() + 33);
    withoutChunk.insert(withoutChunk.end(), png.begin() + 54, png.end());
    // Taking the 21 bytes out leaves a PNG without density, and with it the same pixels.
    const ReadPicture plain = ReadPng(withoutChunk);
    EXPECT_FALSE(plain.HasDensity);
    EXPECT_EQ(plain.Rgba, ReadPng(png).Rgba);
    // Putting the density back must restore the export byte for byte, which ties the chunk's
    // place, values and CRC in Raster to what WithDensity writes.
    EXPECT_EQ(SceneExport::WithDensity(withoutChunk, 203, false), png);
}

// The page drawn whole at 300 dpi, as a PNG export drew it before pages were drawn in bands.
ReadPicture WholePage(const Tamsel::Scene& page)
{
    const SceneDrawing::PixelSize size = SceneDrawing::RasterSize(page.WidthPt(), page.HeightPt(), 300, 300);
    // The factor is rounded to single precision and widened again for cairo. The band test
    // compares pixels exactly, so a factor that differs in its last digits could move an edge and
    // change how far a pixel is covered.
    const double scale = static_cast<float>(Orvane::Core::DotsPerPoint(300));
    cairo_matrix_t pointsToPixels;
    cairo_matrix_init_scale(&pointsToPixels, scale, scale);
    const RasterImage whole = Orvane::Rendering::SceneRaster::Draw(
        page, size, Orvane::Rendering::SceneRaster::Background::TransparentWhite, pointsToPixels, true);
    return ReadPng(Orvane::Rendering::PngWriter::Encode(whole, false));
}

// An A4 page at 300 dpi is drawn in bands of about 420 rows: curves, a slanted edge, a symbol and a
// half-transparent square cross their joins and come out as the page drawn whole; a picture scaled
// across them is sampled at band-relative positions, a few levels apart at most.
TEST(ExportRaster, APngDrawnInBandsHasThePixelsOfTheWholePage)
{
    const Tamsel::BarcodeRecord matrix = Orvane::Barcode::Zint::Encode("dataMatrix", "Ziver Quorin", 2.5, 58, 24, false);
    std::vector<Tamsel::ScenePath> paths = BarPaths("code", matrix.Kind(), *matrix.Rects(), 40, 300, 6);
    paths.push_back(Fill("ring", "M 300 100 C 560 100 560 700 300 700 C 40 700 40 100 300 100 Z", "#ff2060c0"));
    paths.push_back(Fill("wedge", "M 20 20 L 580 37 L 40 820 Z", "#c0008000"));
    paths.push_back(Fill("square", RectSvg(100.3f, 95.7f, 500.6f, 401.1f), "#80ff0000"));
    const std::unique_ptr<Tamsel::Scene> drawn = MakeScene({.WidthPt = 210 * Mm,
        .HeightPt = 297 * Mm,
        .Paths = paths,
        .Order = {"wedge", "ring", "code", "square"}});
    const ReadPicture whole = WholePage(*drawn);
    // The page has about 8.7 million pixels, against 4 × 2^20 = 4194304. Without this check the
    // comparison could pass on a page drawn in one piece and prove nothing about joins.
    ASSERT_GT(std::int64_t(whole.Width) * whole.Height, std::int64_t(4) << 20) << "more than one band";
    EXPECT_EQ(ReadPng(SceneExport::Raster(*drawn, 300, false)).Rgba, whole.Rgba);

    const std::vector<std::uint32_t> checks {Black, White, Red, Clear, Blue, Green, White, Black, Red};
    const std::unique_ptr<Tamsel::Scene> pictured = MakeScene({.WidthPt = 210 * Mm,
        .HeightPt = 297 * Mm,
        .Paths = paths,
        .Images = {Placed("picture", Picture(3, 3, checks), 150.5f, 120.25f, 301.5f, 499.75f)},
        .Order = {"wedge", "ring", "picture", "code", "square"}});
    const ReadPicture banded = ReadPng(SceneExport::Raster(*pictured, 300, false));
    const ReadPicture expected = WholePage(*pictured);
    ASSERT_EQ(banded.Rgba.size(), expected.Rgba.size());
    int farthest = 0;
    for (std::size_t i = 0; i < banded.Rgba.size(); ++i) {
        // The bytes become int first so that a difference can go below zero before abs. Alpha is
        // compared along with the colours.
        farthest = std::max(farthest, std::abs(int(banded.Rgba[i]) - int(expected.Rgba[i])));
    }
    EXPECT_LE(farthest, 6);
}

TEST(ExportRaster, PngOnATransparentBackground)
{
    const ReadPicture png = ReadPng(SceneExport::Raster(*BarAndSquareLabel(), 203, false));
    // 58 mm at 203 dpi is 463.5 pixels and 40 mm is 319.7; both are rounded up, so the last partly
    // covered column and row are kept.
    EXPECT_EQ(png.Width, 464);
    EXPECT_EQ(png.Height, 320);
    // 203 / 72 pixels a point: the bar covers pixels 29 to 83 across, the square 141 to 196.
    EXPECT_EQ(
        std::vector<unsigned char>(png.At(50, 40), png.At(50, 40) + 4), (std::vector<unsigned char> {0, 0, 0, 255}));
    EXPECT_EQ(png.At(5, 5)[3], 0);
    EXPECT_EQ(png.At(463, 319)[3], 0);
    // Red stays at 255 while the alpha is about 128, so the PNG holds straight colour values;
    // premultiplied ones would show red near 128 as well.
    const unsigned char* square = png.At(170, 170);
    EXPECT_EQ(square[0], 255);
    EXPECT_LE(square[1], 1);
    EXPECT_NEAR(square[3], 128, 1) << "the square keeps its own alpha";
}

TEST(ExportRaster, JpegRecordsItsDensityInTheJfifSegment)
{
    const std::vector<unsigned char> jpeg = SceneExport::Raster(*BarAndSquareLabel(), 300, true);
    // The JFIF segment holds the unit at byte 13, the density across at 14 and 15 and the one down
    // at 16 and 17, high byte first: 300 is 0x012C, or 256 + 44.
    ASSERT_GT(jpeg.size(), 20u);
    EXPECT_EQ(jpeg[13], 1) << "dots per inch";
    EXPECT_EQ(std::vector<unsigned char>(jpeg.begin() + 14, jpeg.begin() + 18),
        (std::vector<unsigned char> {0x01, 0x2C, 0x01, 0x2C}));
    const ReadPicture read = ReadJpeg(jpeg);
    EXPECT_EQ(read.DensityUnit, 1);
    EXPECT_EQ(read.DensityX, 300u);
    EXPECT_EQ(read.DensityY, 300u);
    // 58 × 40 mm at 300 dpi; white paper, the bar black within what JPEG keeps.
    EXPECT_EQ(read.Width, 686);
    EXPECT_EQ(read.Height, 473);
    EXPECT_GE(read.At(5, 5)[0], 250);
    // JPEG has no alpha channel, so the area that stays clear in the PNG has to arrive here
    // already painted.
    EXPECT_EQ(read.At(5, 5)[3], 255);
    EXPECT_LE(read.At(80, 60)[0], 5);
}

TEST(ExportRaster, JpegDensityChangesOnlyTheDensityFields)
{
    const std::vector<unsigned char> encoded = Orvane::Rendering::JpegWriter::Encode(Opaque(16, 8), 95);
    // The length 5 is given because a string built from the literal alone would stop at the zero
    // byte and hold four characters.
    ASSERT_EQ(std::string(encoded.begin() + 6, encoded.begin() + 11), std::string("JFIF\0", 5));
    const std::vector<unsigned char> recorded = SceneExport::WithDensity(encoded, 600, true);
    ASSERT_EQ(recorded.size(), encoded.size());
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (i < 13 || i > 17) {
            ASSERT_EQ(recorded[i], encoded[i]) << i;
        }
    }
    EXPECT_EQ(std::vector<unsigned char>(recorded.begin() + 13, recorded.begin() + 18),
        (std::vector<unsigned char> {1, 0x02, 0x58, 0x02, 0x58}));
    // 65535 is the largest density that two bytes hold, so it is still written and its high byte
    // is 0xFF; 65536 is turned down in the next test.
    EXPECT_EQ(SceneExport::WithDensity(encoded, 65535, true)[14], 0xFF);
}

TEST(ExportRaster, UnexpectedHeadersComeBackUnchanged)
{
    const std::vector<unsigned char> jpeg = Orvane::Rendering::JpegWriter::Encode(Opaque(4, 4), 95);
    std::vector<unsigned char> exifFirst = jpeg;
    exifFirst[3] = 0xE1;
    std::vector<unsigned char> png = Orvane::Rendering::PngWriter::Encode(Opaque(4, 4), true);
    std::vector<unsigned char> notIhdr = png;
    notIhdr[12] = 'X';
    struct Row {
        std::string_view Name;
        std::vector<unsigned char> Bytes;
        std::int32_t Dpi;
        bool Jpeg;
    };
    // The cut files end one byte before the header does: 32 of 33 bytes for PNG, 19 of 20 for
    // JPEG, although 19 still include both density fields. Densities that do not fit leave a JPEG
    // as it was, while a PNG gets the nearest value its field can hold.
    const std::vector<Row> rows = {
        {"text as PNG", BytesOf("neither a PNG nor a JPEG, but long enough for both headers"), 300, false},
        {"text as JPEG", BytesOf("neither a PNG nor a JPEG, but long enough for both headers"), 300, true},
        {"PNG as JPEG", png, 300, true},
        {"JPEG as PNG", jpeg, 300, false},
        {"EXIF segment first", exifFirst, 300, true},
        {"PNG without IHDR first", notIhdr, 300, false},
        {"PNG cut short", std::vector<unsigned char>(png.begin(), png.begin() + 32), 300, false},
        {"JPEG cut short", std::vector<unsigned char>(jpeg.begin(), jpeg.begin() + 19), 300, true},
        {"JPEG density beyond 16 bits", jpeg, 65536, true},
        {"JPEG density of none", jpeg, 0, true},
        {"JPEG negative density", jpeg, -300, true},
        {"empty", {}, 300, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(SceneExport::WithDensity(row.Bytes, row.Dpi, row.Jpeg), row.Bytes);
    }
}

TEST(ExportRaster, PngDensityStaysWithinItsField)
{
    const std::vector<unsigned char> png = Orvane::Rendering::PngWriter::Encode(Opaque(4, 4), true);
    // A negative density becomes 0. The largest 32-bit one would be about 8.5 × 10^10 pixels a
    // metre and stops at 2^32 - 1, the most the field holds, rather than wrapping round.
    EXPECT_EQ(BigEndianAt(SceneExport::WithDensity(png, -5, false), 41), 0u);
    EXPECT_EQ(
        BigEndianAt(SceneExport::WithDensity(png, std::numeric_limits<std::int32_t>::max(), false), 41), 4294967295u);
    // A second chunk is added even when one is there already.
    const std::vector<unsigned char> twice
        = SceneExport::WithDensity(SceneExport::WithDensity(png, 300, false), 600, false);
    EXPECT_EQ(twice.size(), png.size() + 42);
    // The new chunk goes in right behind the header and pushes the older one back by 21 bytes, so
    // 600 dpi is read at 41 and the earlier 300 dpi at 41 + 21 = 62.
    EXPECT_EQ(BigEndianAt(twice, 41), 23622u);
    EXPECT_EQ(BigEndianAt(twice, 62), 11811u);
}

TEST(ExportRaster, RefusesResolutionsAndSizesOutOfRange)
{
    struct Row {
        std::string_view Name;
        double WidthPt;
        double HeightPt;
        std::int32_t Dpi;
        std::string Expected;
    };
    // Expected is the error code, a bar and the field, which is empty for these refusals; none
    // means that the call went through. Two negative sides multiply to a positive area, so a check
    // of the pixel count alone would let them pass.
    const std::vector<Row> rows = {
        {"no resolution", 100, 100, 0, "DPI_RANGE|"},
        {"negative resolution", 100, 100, -72, "DPI_RANGE|"},
        {"beyond 2400 dpi", 100, 100, 2401, "DPI_RANGE|"},
        {"2400 dpi", 10, 10, 2400, "none"},
        // 6000 × 6001 pixels at 72 dpi.
        {"over the raster cap", 6000, 6001, 72, "RASTER_CAP|"},
        {"no width", 0, 100, 72, "RASTER_DIMENSIONS|"},
        {"negative sizes", -10, -10, 72, "RASTER_DIMENSIONS|"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        const auto scene = MakeScene({.WidthPt = row.WidthPt, .HeightPt = row.HeightPt});
        EXPECT_EQ(CodeAndFieldOf([&] { SceneExport::Raster(*scene, row.Dpi, false); }), row.Expected);
        EXPECT_EQ(CodeAndFieldOf([&] { SceneExport::Raster(*scene, row.Dpi, true); }), row.Expected);
    }
}

// Turns the picture into one grey byte a pixel, as it looks on white paper, and lets ZXing search
// it for the one given format. A failed read comes back as unreadable, which then shows up in the
// comparison of texts.
std::string ReadSymbolText(const ReadPicture& picture, ZXing::BarcodeFormat format)
{
    std::vector<unsigned char> luminance;
    for (int y = 0; y < picture.Height; ++y) {
        for (int x = 0; x < picture.Width; ++x) {
            luminance.push_back(static_cast<unsigned char>(picture.OnWhite(x, y)));
        }
    }
    // The view borrows the bytes and takes them as rows of Width without padding, the order the
    // loops fill them in; luminance has to outlive the read.
    const ZXing::ImageView image(luminance.data(), picture.Width, picture.Height, ZXing::ImageFormat::Lum);
    const ZXing::Result result = ZXing::ReadBarcode(image, ZXing::DecodeHints().setFormats(format));
    return result.isValid() ? result.text() : "unreadable";
}

TEST(ExportRaster, RealSymbolsReadBackFromExportedFiles)
{
    const Tamsel::BarcodeRecord ean = Orvane::Barcode::Zint::Encode("ean13", "4600000000008", 0.33, 58, 24, false);
    EXPECT_EQ(ReadSymbolText(ReadPng(SceneExport::Raster(*BarcodeScene(ean, 0.33), 300, false)), ZXing::BarcodeFormat::EAN13),
        "4600000000008");
    // 0.5 mm at 203 dpi is 4.0 pixels a module, and here the symbol also has to survive the losses
    // of JPEG.
    const Tamsel::BarcodeRecord matrix
        = Orvane::Barcode::Zint::Encode("dataMatrix", "Ziver Quorin", 0.5, 58, 24, false);
    EXPECT_EQ(ReadSymbolText(ReadJpeg(SceneExport::Raster(*BarcodeScene(matrix, 0.5), 203, true)),
                  ZXing::BarcodeFormat::DataMatrix),
        "Ziver Quorin");
}

TEST(ExportRaster, LimitedBarsAreCrispInExportedFiles)
{
    const Tamsel::BarcodeRecord record
        = Orvane::Barcode::Zint::Encode("dbarLimited", "0950110153000", 0.264, 58, 24, false);
    // At 203 dpi a 0.264 mm module is 2.11 pixels: bar edges fall between pixels.
    const ReadPicture png = ReadPng(SceneExport::Raster(*BarcodeScene(record, 0.264), 203, false));
    int partial = 0;
    // Every fourth byte from 3 is an alpha. A value between clear and full is a softened edge, so
    // a count of 0 means that the bars end on whole pixels.
    for (std::size_t alpha = 3; alpha < png.Rgba.size(); alpha += 4) {
        partial += png.Rgba[alpha] != 0 && png.Rgba[alpha] != 255 ? 1 : 0;
    }
    EXPECT_EQ(partial, 0);
}

}
