// Printer rasters: page sizes in device pixels, bands, the bitmap header, whole pages and bands that join.
#include "ExportTestSupport.h"
#include "SceneDrawingTestScenes.h"

#include "rendering/export/DibRaster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Orvane::Rendering::DibImage;
using Orvane::Rendering::DibRaster;
using Orvane::Rendering::PrintBand;
using Orvane::Rendering::SceneDrawing;
using namespace SceneDrawingTestScenes;
using ExportTestSupport::CodeAndFieldOf;

// Runs the lazy band sequence to its end and keeps the bands, so that a test can compare a whole
// split at once. Beginning the loop also runs the size checks, so a width or height that
// PrintBands refuses throws from here.
std::vector<PrintBand> Bands(std::int32_t width, std::int32_t height)
{
    std::vector<PrintBand> bands;
    for (const PrintBand band : DibRaster::PrintBands(width, height)) {
        bands.push_back(band);
    }
    return bands;
}

// Joins four header bytes, lowest first, as an unsigned value and casts once at the end, so that
// negative fields come back with their sign: C0 FE FF FF reads as -320, the height field of a
// top-down image of 320 rows.
std::int32_t Int32At(const DibImage& image, std::size_t offset)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value |= std::uint32_t(image.BitmapInfo[offset + i]) << (8 * i);
    }
    return static_cast<std::int32_t>(value);
}

// Lowest byte first, like Int32At, but the result is an int from 0 to 65535 and never negative.
// Neither reader checks the offset against the size of the header.
int Int16At(const DibImage& image, std::size_t offset)
{
    return image.BitmapInfo[offset] | image.BitmapInfo[offset + 1] << 8;
}

// Blue, green, red, alpha of one pixel.
std::vector<unsigned char> PixelAt(const DibImage& image, int x, int y)
{
    // The row offset is widened before it is multiplied by the stride, so a large page cannot
    // overflow an int. The caller must keep x and y inside the image.
    const auto at = image.Bytes.begin() + std::ptrdiff_t(y) * image.Stride + std::ptrdiff_t(x) * 4;
    return {at, at + 4};
}

const std::vector<unsigned char> WhiteBgra {255, 255, 255, 255};
const std::vector<unsigned char> BlackBgra {0, 0, 0, 255};

// A 58 × 40 mm label with edges, an oval, a thin slanted line and a blue square, drawn into BGRA
// bytes, so that band seams and channel order both show.
std::unique_ptr<Tamsel::Scene> BandedLabel()
{
    namespace Geometry = Orvane::Rendering::Geometry;
    Tamsel::ScenePath line = Fill("line", "M3 2.3L150 109.7", "#ff000000");
    line.StrokeWidth = 0.7f;
    // Colours put alpha first: #ff0000ff is opaque blue, not the opaque red an RGBA reading would
    // give. The fractional edges leave partly covered pixels, where a band drawn at a slightly
    // wrong offset would differ from the whole page. The digest is a recognisable value that the
    // tests look for in SceneHash.
    return MakeScene({.WidthPt = 58 * Mm,
        .HeightPt = 40 * Mm,
        .Paths = {Fill("bar", RectSvg(10, 10, 30, 20)), Fill("blue", RectSvg(100, 5.3f, 120, 60.7f), "#ff0000ff"),
            Fill("oval", Geometry::WriteSvgPathData(Geometry::OvalPath({20.2f, 30.1f, 90.7f, 100.9f})), "#c0408020"),
            line},
        .Order = {"bar", "blue", "oval", "line"},
        .Digest = std::string(64, 'b')});
}

TEST(PrinterRaster, PrintPixelsOfAPage)
{
    // A part of a pixel counts as a whole one: 595.28 points at 600 dpi are 4960.63 pixels, hence
    // 4961.
    EXPECT_EQ(DibRaster::PrintPixels(SceneDrawing::A4WidthPt, SceneDrawing::A4HeightPt, 600, 600),
        (SceneDrawing::PixelSize {4961, 7016}));
    // Each axis uses its own resolution. The height tells a ceiling from rounding: 40 mm at 300
    // dpi are 472.44 pixels, which rounding would make 472.
    EXPECT_EQ(DibRaster::PrintPixels(58 * Mm, 40 * Mm, 203, 300), (SceneDrawing::PixelSize {464, 473}));
    // No whole-page cap: an A4 page at 2400 dpi is 19,843 × 28,063 pixels.
    EXPECT_EQ(DibRaster::PrintPixels(SceneDrawing::A4WidthPt, SceneDrawing::A4HeightPt, 2400, 2400),
        (SceneDrawing::PixelSize {19843, 28063}));
}

// Sizes that are not positive and finite share the code of a bad resolution, while RASTER_CAP is
// for a row that is too wide or has no pixels. The limits themselves, 2400 dpi and 4,000,000
// pixels, are still accepted.
TEST(PrinterRaster, PrintPixelsRefusals)
{
    struct Row {
        std::string_view Name;
        double Width, Height, DpiX, DpiY;
        std::string Expected;
    };
    const std::vector<Row> rows = {
        {"no width", 0, 100, 300, 300, "DPI_RANGE|"},
        {"negative height", 100, -1, 300, 300, "DPI_RANGE|"},
        {"NaN width", NaN, 100, 300, 300, "DPI_RANGE|"},
        {"infinite height", 100, Infinity, 300, 300, "DPI_RANGE|"},
        {"no resolution", 100, 100, 0, 300, "DPI_RANGE|"},
        {"NaN resolution", 100, 100, 300, NaN, "DPI_RANGE|"},
        {"beyond 2400 dpi", 100, 100, 300, 2400.0001, "DPI_RANGE|"},
        {"2400 dpi", 100, 100, 2400, 2400, "none"},
        // 4,000,001 pixels across at 72 dpi.
        {"a row too wide", 4000001, 1, 72, 72, "RASTER_CAP|"},
        {"the widest row", 4000000, 1, 72, 72, "none"},
        // points × dpi underflows to no pixel at all.
        {"a side of no pixels", 1e-320, 100, 1e-10, 72, "RASTER_CAP|"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(CodeAndFieldOf([&] { DibRaster::PrintPixels(row.Width, row.Height, row.DpiX, row.DpiY); }), row.Expected);
    }
    // A side too large for a 32-bit pixel count ends in a plain overflow_error, not in one of the
    // coded refusals above.
    EXPECT_THROW(DibRaster::PrintPixels(1e300, 100, 72, 72), std::overflow_error);
}

TEST(PrinterRaster, BandsWalkThePageTopToBottom)
{
    // 4,000,000 / 4961 would allow 806 rows, so the limit of 512 rows a band decides here.
    // Thirteen full bands cover 13 × 512 = 6656 rows and the last takes the remaining 360.
    const std::vector<PrintBand> a4 = Bands(4961, 7016);
    ASSERT_EQ(a4.size(), 14u);
    for (std::size_t i = 0; i < 13; ++i) {
        EXPECT_EQ(a4[i], (PrintBand {std::int32_t(i * 512), 512})) << i;
    }
    EXPECT_EQ(a4.back(), (PrintBand {6656, 360}));
    // 4,000,000 / 8000 = 500 rows a band: the page fits in one.
    EXPECT_EQ(Bands(8000, 100), (std::vector<PrintBand> {{0, 100}}));
    // Here the pixel limit decides: 4,000,000 / 40,000 = 100 rows a band, with 50 left for the
    // last.
    EXPECT_EQ(Bands(40000, 250), (std::vector<PrintBand> {{0, 100}, {100, 100}, {200, 50}}));
    EXPECT_EQ(Bands(1, 1030), (std::vector<PrintBand> {{0, 512}, {512, 512}, {1024, 6}}));
    // The widest row allowed still gets one row a band; one pixel more would make the division
    // give 0 rows, which the next test expects to be refused.
    EXPECT_EQ(Bands(4000000, 2), (std::vector<PrintBand> {{0, 1}, {1, 1}}));
}

TEST(PrinterRaster, BandChecksRunWhenIterationBegins)
{
    struct Row {
        std::int32_t Width, Height;
    };
    for (const Row row : {Row {4000001, 10}, Row {0, 10}, Row {-1, 10}, Row {100, 0}, Row {100, -5}}) {
        SCOPED_TRACE(std::to_string(row.Width) + " × " + std::to_string(row.Height));
        // Made outside CodeAndFieldOf on purpose: if PrintBands itself threw, the test would fail
        // here. The refusal may come only from begin() below.
        const auto bands = DibRaster::PrintBands(row.Width, row.Height);
        EXPECT_EQ(CodeAndFieldOf([&] { (void)bands.begin(); }), "RASTER_CAP|");
    }
}

TEST(PrinterRaster, WholePageWithItsHeader)
{
    struct Row {
        double Dpi;
        std::int32_t PixelsPerMetre;
    };
    // Dots per inch over 0.0254 metres per inch, to the nearest whole number: 203 / 0.0254 =
    // 7992.13 and 300 / 0.0254 = 11811.02.
    for (const Row row : {Row {203, 7992}, Row {300, 11811}}) {
        SCOPED_TRACE(row.Dpi);
        const DibImage image = DibRaster::Bgra(*BandedLabel(), row.Dpi, row.Dpi, false);
        const SceneDrawing::PixelSize size = DibRaster::PrintPixels(58 * Mm, 40 * Mm, row.Dpi, row.Dpi);
        EXPECT_EQ(image.Width, size.Width);
        EXPECT_EQ(image.Height, size.Height);
        EXPECT_EQ(image.Stride, 4 * size.Width);
        EXPECT_TRUE(image.TopDown);
        EXPECT_EQ(image.PixelFormat, "BGRA8 opaque white");
        EXPECT_EQ(image.SceneHash, std::string(64, 'b'));
        ASSERT_EQ(image.Bytes.size(), std::size_t(image.Stride) * std::size_t(image.Height));
        // Every fourth byte from the third is an alpha. ASSERT stops at the first that is not
        // opaque, where EXPECT could report hundreds of thousands; alpha / 4 is the index of the
        // pixel.
        for (std::size_t alpha = 3; alpha < image.Bytes.size(); alpha += 4) {
            ASSERT_EQ(image.Bytes[alpha], 255) << alpha / 4;
        }
        // From here the fields of a BITMAPINFOHEADER by byte offset: its own size of 40 bytes,
        // then width and height.
        EXPECT_EQ(Int32At(image, 0), 40);
        EXPECT_EQ(Int32At(image, 4), image.Width);
        // A negative height marks the rows as stored from the top down; with a positive one a
        // reader would show the page upside down.
        EXPECT_EQ(Int32At(image, 8), -image.Height);
        // One plane of 32 bits a pixel, and 0 at offset 16 for uncompressed pixels.
        EXPECT_EQ(Int16At(image, 12), 1);
        EXPECT_EQ(Int16At(image, 14), 32);
        EXPECT_EQ(Int32At(image, 16), 0);
        EXPECT_EQ(Int32At(image, 20), image.Stride * image.Height);
        EXPECT_EQ(Int32At(image, 24), row.PixelsPerMetre);
        EXPECT_EQ(Int32At(image, 28), row.PixelsPerMetre);
        // No colour table: at 32 bits a pixel the colours stand in the pixels themselves.
        EXPECT_EQ(Int32At(image, 32), 0);
        EXPECT_EQ(Int32At(image, 36), 0);
    }
}

TEST(PrinterRaster, PixelsAreBlueGreenRedAlphaTopRowFirst)
{
    // At 72 dpi a point is a pixel, so scene coordinates can be used as pixel positions. The
    // square begins at 5.3, which leaves row 5 partly covered and therefore untested.
    const DibImage image = DibRaster::Bgra(*BandedLabel(), 72, 72, false);
    EXPECT_EQ(PixelAt(image, 2, 40), WhiteBgra);
    EXPECT_EQ(PixelAt(image, 20, 15), BlackBgra);
    EXPECT_EQ(PixelAt(image, 110, 30), (std::vector<unsigned char> {255, 0, 0, 255})) << "blue first";
    EXPECT_EQ(PixelAt(image, 110, 4), WhiteBgra) << "row 4 is above the blue square, row 6 in it";
    EXPECT_EQ(PixelAt(image, 110, 6), (std::vector<unsigned char> {255, 0, 0, 255}));
}

TEST(PrinterRaster, HeaderDensityPerAxis)
{
    // Different resolutions on the two axes, so that swapped density fields would show.
    const DibImage image = DibRaster::Bgra(*BandedLabel(), 203, 406, false);
    EXPECT_EQ(Int32At(image, 24), 7992);
    EXPECT_EQ(Int32At(image, 28), 15984);
    // 1e10 / 0.0254 is about 3.9e11, beyond 32 bits, and is held at the largest value instead of
    // wrapping.
    EXPECT_EQ(DibImage::PixelsPerMetre(1e10), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(DibImage::PixelsPerMetre(2400), 94488);
    // 0.0127 / 0.0254 is exactly one half, which goes to the even neighbour.
    EXPECT_EQ(DibImage::PixelsPerMetre(0.0127), 0);
}

TEST(PrinterRaster, LabelOnAnA4Page)
{
    const auto scene
        = MakeScene({.WidthPt = 20, .HeightPt = 20, .Paths = {Fill("bar", RectSvg(0, 0, 10, 10))}, .Order = {"bar"}});
    const DibImage image = DibRaster::Bgra(*scene, 72, 72, true);
    EXPECT_EQ(image.Width, 596) << "ceiling of 595.28";
    EXPECT_EQ(image.Height, 842);
    // On an A4 page the hash is that of the placed page, not of the label alone, so the two
    // outputs can be told apart.
    EXPECT_EQ(image.SceneHash, SceneDrawing::PageDigest(*scene, true));
    EXPECT_NE(image.SceneHash, scene->Digest());
    // The label starts 28.35 pixels in.
    EXPECT_EQ(PixelAt(image, 27, 27), WhiteBgra);
    // The bar covers 28.35 to 38.35 on both axes: pixels 29 to 37 are fully black, 28 and 38 are
    // partly covered and left out.
    EXPECT_EQ(PixelAt(image, 29, 29), BlackBgra);
    EXPECT_EQ(PixelAt(image, 37, 37), BlackBgra);
    EXPECT_EQ(PixelAt(image, 39, 39), WhiteBgra);
    EXPECT_EQ(PixelAt(image, 595, 841), WhiteBgra);
}

TEST(PrinterRaster, WholePageRefusals)
{
    // The label starts 10 mm in on a page 210 mm wide, so 200 mm is the widest that fits.
    EXPECT_EQ(CodeAndFieldOf([] { DibRaster::Bgra(*MakeScene({.WidthPt = 200.01 * Mm, .HeightPt = 10}), 72, 72, true); }),
        "A4_NONFIT|");
    EXPECT_EQ(CodeAndFieldOf([] { DibRaster::Bgra(*MakeScene({.WidthPt = 200 * Mm, .HeightPt = 10}), 72, 72, true); }), "none");
    EXPECT_EQ(CodeAndFieldOf([] { DibRaster::Bgra(*BandedLabel(), 2400.0001, 72, false); }), "DPI_RANGE|");
    // Unlike PrintPixels, drawing a whole page does have a cap on its total: 6000 × 6001 pixels
    // are refused although each row is narrow enough.
    EXPECT_EQ(
        CodeAndFieldOf([] { DibRaster::Bgra(*MakeScene({.WidthPt = 6000, .HeightPt = 6001}), 72, 72, false); }), "RASTER_CAP|");
    EXPECT_EQ(
        CodeAndFieldOf([] { DibRaster::Bgra(*MakeScene({.WidthPt = 0, .HeightPt = 10}), 72, 72, false); }), "RASTER_CAP|");
    // Both sides negative, because their product is positive and a check of the pixel count alone
    // would let it through.
    EXPECT_EQ(
        CodeAndFieldOf([] { DibRaster::Bgra(*MakeScene({.WidthPt = -10, .HeightPt = -10}), 72, 72, false); }), "RASTER_CAP|");
}

TEST(PrinterRaster, BandsJoinIntoTheWholePage)
{
    const auto scene = BandedLabel();
    struct Row {
        double DpiX, DpiY;
        std::int32_t RowsPerBand;
    };
    // At 203 dpi the page has 320 rows: bands of 37 make eight full ones and a last of 24. The 473
    // rows at 300 dpi fit in one band of 512, and the last case draws each row by itself.
    for (const Row row : {Row {203, 203, 37}, Row {300, 300, 512}, Row {300, 600, 100}, Row {203, 203, 1}}) {
        SCOPED_TRACE(std::to_string(row.DpiX) + " × " + std::to_string(row.DpiY) + " dpi in bands of "
            + std::to_string(row.RowsPerBand));
        const DibImage page = DibRaster::Bgra(*scene, row.DpiX, row.DpiY, false);
        std::vector<unsigned char> stitched;
        for (std::int32_t first = 0; first < page.Height; first += row.RowsPerBand) {
            const std::int32_t count = std::min(row.RowsPerBand, page.Height - first);
            const DibImage band = DibRaster::BgraBand(*scene, row.DpiX, row.DpiY, first, count);
            ASSERT_EQ(band.Width, page.Width);
            ASSERT_EQ(band.Height, count);
            ASSERT_EQ(band.Bytes.size(), std::size_t(band.Stride) * std::size_t(count));
            ASSERT_EQ(Int32At(band, 8), -count);
            ASSERT_EQ(Int32At(band, 20), band.Stride * count);
            // Plain appending gives the page only because bands are stored top row first and come
            // in order, with the same stride as the page.
            stitched.insert(stitched.end(), band.Bytes.begin(), band.Bytes.end());
        }
        EXPECT_TRUE(stitched == page.Bytes) << "the bands differ from the whole page";
    }
}

TEST(PrinterRaster, BandsOfThePrintersOwnSequence)
{
    const auto scene = BandedLabel();
    const SceneDrawing::PixelSize size = DibRaster::PrintPixels(scene->WidthPt(), scene->HeightPt(), 600, 600);
    std::int64_t rows = 0;
    // 1371 × 945 pixels at 600 dpi give bands of 512 and 433 rows. The sum shows that the sequence
    // from PrintBands is accepted by BgraBand as it stands and leaves no row out.
    for (const PrintBand band : DibRaster::PrintBands(size.Width, size.Height)) {
        const DibImage image = DibRaster::BgraBand(*scene, 600, 600, band.FirstRow, band.RowCount);
        EXPECT_EQ(image.SceneHash, scene->Digest());
        EXPECT_EQ(image.PixelFormat, "BGRA8 opaque white");
        rows += image.Height;
    }
    EXPECT_EQ(rows, size.Height);
}

TEST(PrinterRaster, BandRefusals)
{
    const auto scene = BandedLabel();
    // 464 × 320 pixels at 203 dpi.
    struct Row {
        std::string_view Name;
        std::int32_t FirstRow, RowCount;
        std::string Expected;
    };
    // A band must lie wholly inside the page: 300 + 21 = 321 is one row past the 320, while 319 +
    // 1 just reaches the end.
    const std::vector<Row> rows = {
        {"the last row", 319, 1, "none"},
        {"one past the page", 300, 21, "RASTER_CAP|"},
        {"the whole page", 0, 320, "none"},
        {"a negative first row", -1, 10, "RASTER_CAP|"},
        {"no rows", 10, 0, "RASTER_CAP|"},
        {"negative rows", 10, -3, "RASTER_CAP|"},
        {"a first row beyond the page", 400, 1, "RASTER_CAP|"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(CodeAndFieldOf([&] { DibRaster::BgraBand(*scene, 203, 203, row.FirstRow, row.RowCount); }), row.Expected);
    }
    EXPECT_EQ(CodeAndFieldOf([&] { DibRaster::BgraBand(*scene, 0, 203, 0, 1); }), "DPI_RANGE|");
    // 40,000 pixels a row: 100 rows are 4,000,000 pixels, 101 are too many.
    const auto wide = MakeScene({.WidthPt = 40000, .HeightPt = 200});
    // The limit applies to the band, not the page: this page has 8,000,000 pixels, yet a band of
    // 100 rows is accepted.
    EXPECT_EQ(CodeAndFieldOf([&] { DibRaster::BgraBand(*wide, 72, 72, 0, 100); }), "none");
    EXPECT_EQ(CodeAndFieldOf([&] { DibRaster::BgraBand(*wide, 72, 72, 0, 101); }), "RASTER_CAP|");
}

TEST(PrinterRaster, LimitedBarsStayAntiAliased)
{
    // One DataBar Limited bar whose edges fall between pixels.
    Tamsel::ScenePath bar = Fill("code", RectSvg(1.3f, 1.3f, 5.6f, 8.6f));
    bar.Kind = "dbarLimited";
    const auto scene = MakeScene({.WidthPt = 10, .HeightPt = 10, .Paths = {bar}, .Order = {"code"}});
    for (const DibImage& image : {DibRaster::Bgra(*scene, 72, 72, false), DibRaster::BgraBand(*scene, 72, 72, 0, 10)}) {
        // The bar begins at 1.3, so it covers 0.7 of pixel column 1, while row 4 is well inside
        // its height. Snapping the edge to whole pixels would give pure black or white. Page and
        // band are both checked, since each is drawn by its own call.
        EXPECT_NE(PixelAt(image, 1, 4)[0], 0);
        EXPECT_NE(PixelAt(image, 1, 4)[0], 255) << "a partly covered pixel is grey";
    }
}

}
