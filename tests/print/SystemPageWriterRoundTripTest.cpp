// Mixed documents written in every system page format and read back by libcupsimage and Poppler.
#include "SystemPageTestSupport.h"

#include "print/system/SystemPageWriter.h"
#include "support/PdfImageReader.h"
#include "support/PdfPageReader.h"
#include "support/RasterStreamReader.h"

#include <cups/raster.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace SystemPageTestSupport;
using Orvane::Print::SystemPageFormat;
using Orvane::Print::SystemPageWriter;

// The whole document in memory, with the sink's size when each page ended.
struct WrittenDocument {
    std::string bytes;
    std::vector<std::size_t> sizeAfterPage;
};

WrittenDocument WriteMixedDocument(SystemPageFormat format)
{
    WrittenDocument written;
    const auto writer = SystemPageWriter::Open(format, Into(written.bytes));
    WriteDocument(*writer, MixedDocument(), [&](std::int32_t) { written.sizeAfterPage.push_back(written.bytes.size()); });
    return written;
}

// A page's bytes reach the sink when it ends, not when the document does.
void ExpectStreamed(const WrittenDocument& written)
{
    ASSERT_EQ(written.sizeAfterPage.size(), 3u);
    // Even compressed, the A4 page of 8 × 4 cells is over a megabyte.
    EXPECT_GT(written.sizeAfterPage[0], 1'000'000u);
    EXPECT_GT(written.sizeAfterPage[1], written.sizeAfterPage[0]);
    EXPECT_GT(written.sizeAfterPage[2], written.sizeAfterPage[1]);
}

struct RasterHeaderRow {
    std::array<unsigned, 2> pageSize;
    // The CUPS imageable area in points, or the PWG image box in pixels.
    std::array<unsigned, 4> imagingBox;
    std::string pageSizeName;
};

void ExpectRasterPages(SystemPageFormat format, const std::array<RasterHeaderRow, 3>& expected)
{
    const WrittenDocument written = WriteMixedDocument(format);
    ExpectStreamed(written);
    const auto pages = TestSupport::ReadRasterPages(written.bytes);
    const auto document = MixedDocument();
    ASSERT_EQ(pages.size(), document.size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i));
        const SystemPageGeometry& geometry = document[i].Geometry;
        EXPECT_EQ(pages[i].PageSize, expected[i].pageSize);
        EXPECT_EQ(pages[i].HWResolution,
            (std::array { static_cast<unsigned>(geometry.DpiX), static_cast<unsigned>(geometry.DpiY) }));
        EXPECT_EQ(pages[i].PageSizeName, expected[i].pageSizeName);
        EXPECT_EQ(pages[i].ColorSpace, unsigned { CUPS_CSPACE_SRGB });
        EXPECT_EQ(pages[i].ColorOrder, unsigned { CUPS_ORDER_CHUNKED });
        EXPECT_EQ(pages[i].BitsPerColor, 8u);
        EXPECT_EQ(pages[i].BitsPerPixel, 24u);
        EXPECT_EQ(pages[i].BytesPerLine, 3u * static_cast<unsigned>(geometry.PixelWidth));
        EXPECT_EQ(pages[i].NumCopies, 1u);
        EXPECT_EQ(format == SystemPageFormat::CupsRaster ? pages[i].ImagingBoundingBox : pages[i].PwgImageBox,
            expected[i].imagingBox);
        // Compared whole, not pixel by pixel: a failure then prints two sizes, not millions of bytes.
        EXPECT_TRUE(pages[i].Pixels == PatternPicture(static_cast<std::int32_t>(i), geometry));
    }
}

TEST(SystemPageWriterRoundTrip, CupsRasterPagesKeepTheirOwnHeaderAndPixels)
{
    // A4: 595.28 × 841.89 pt, 4.2 mm = 11.91 pt margins; 58 × 40 mm: 164.41 × 113.39 pt and
    // 30 × 20 mm: 85.04 × 56.69 pt, no margins.
    ExpectRasterPages(SystemPageFormat::CupsRaster,
        { { { { 595, 842 }, { 12, 12, 583, 830 }, "A4" }, { { 164, 113 }, { 0, 0, 164, 113 }, "Custom.58x40mm" },
            { { 85, 57 }, { 0, 0, 85, 57 }, "Custom.30x20mm" } } });
}

TEST(SystemPageWriterRoundTrip, PwgRasterPagesKeepTheirOwnHeaderAndPixels)
{
    // PWG sizes are the media's, in whole points truncated, and the image box is in whole pixels
    // truncated: 4.2 mm at 300 dpi is 49.6 pixels, 205.8 mm is 2430.7, 292.8 mm is 3458.3; the
    // label's 58 mm at 203 dpi is 463.5 pixels, its 40 mm 319.7; the tag's 30 mm at 300 dpi is
    // 354.3 pixels, its 20 mm at 150 dpi 118.1.
    ExpectRasterPages(SystemPageFormat::PwgRaster,
        { { { { 595, 841 }, { 49, 49, 2430, 3458 }, "iso_a4_210x297mm" },
            { { 164, 113 }, { 0, 0, 463, 319 }, "custom_58x40mm_58x40mm" },
            { { 85, 56 }, { 0, 0, 354, 118 }, "custom_30x20mm_30x20mm" } } });
}

TEST(SystemPageWriterRoundTrip, PdfPagesHoldTheirOwnSizeAndExactlyTheWrittenPixels)
{
    const WrittenDocument written = WriteMixedDocument(SystemPageFormat::PdfImages);
    ExpectStreamed(written);
    const auto sizes = TestSupport::ReadPdfPageSizes(written.bytes);
    const auto images = TestSupport::ReadPdfPageImages(written.bytes);
    const auto document = MixedDocument();
    ASSERT_EQ(sizes.size(), document.size());
    ASSERT_EQ(images.size(), document.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i));
        const SystemPageGeometry& geometry = document[i].Geometry;
        EXPECT_NEAR(sizes[i].WidthPoints, Orvane::Core::MMToPoints(geometry.WidthMM), 1e-3);
        EXPECT_NEAR(sizes[i].HeightPoints, Orvane::Core::MMToPoints(geometry.HeightMM), 1e-3);
        EXPECT_TRUE(images[i] == PatternPicture(static_cast<std::int32_t>(i), geometry));
    }
}

// Whether each channel of the drawn pixel lies, within Poppler's colour conversion, between the
// least and the greatest of the pattern's pixels at and next to it: the raster's partial last pixel
// makes Poppler fit the image to a fractional number of device rows and columns, and it blends
// neighbours to do so. An image placed a pixel or more astray, scaled, or in other colours fails.
bool NearThePattern(const TestSupport::RgbPicture& pattern, std::int32_t x, std::int32_t y, const unsigned char* drawn)
{
    constexpr int ColourTolerance = 4;
    for (int channel = 0; channel < 3; ++channel) {
        int least = 255;
        int greatest = 0;
        for (std::int32_t py = std::max(y - 1, 0); py <= std::min(y + 1, pattern.Height - 1); ++py) {
            for (std::int32_t px = std::max(x - 1, 0); px <= std::min(x + 1, pattern.Width - 1); ++px) {
                const int value = pattern.Rgb[3 * (std::size_t(py) * pattern.Width + px) + channel];
                least = std::min(least, value);
                greatest = std::max(greatest, value);
            }
        }
        if (drawn[channel] < least - ColourTolerance || drawn[channel] > greatest + ColourTolerance) {
            return false;
        }
    }
    return true;
}

TEST(SystemPageWriterRoundTrip, PdfPagesDrawTheirImageFromThePapersCornerOnePixelToADevicePixel)
{
    const WrittenDocument written = WriteMixedDocument(SystemPageFormat::PdfImages);
    const auto document = MixedDocument();
    for (std::size_t i = 0; i < document.size(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i));
        const SystemPageGeometry& geometry = document[i].Geometry;
        const auto drawn = TestSupport::RenderPdfPage(written.bytes, static_cast<int>(i), geometry.DpiX, geometry.DpiY);
        const auto pattern = PatternPicture(static_cast<std::int32_t>(i), geometry);
        // Poppler's page is the paper, which the raster's partial last pixel may pass.
        EXPECT_GE(drawn.Width, geometry.PixelWidth - 1);
        EXPECT_LE(drawn.Width, geometry.PixelWidth);
        EXPECT_GE(drawn.Height, geometry.PixelHeight - 1);
        EXPECT_LE(drawn.Height, geometry.PixelHeight);
        std::int64_t astray = 0;
        for (std::int32_t y = 0; y < drawn.Height; ++y) {
            for (std::int32_t x = 0; x < drawn.Width; ++x) {
                astray += !NearThePattern(pattern, x, y, &drawn.Rgb[3 * (std::size_t(y) * drawn.Width + x)]);
            }
        }
        EXPECT_EQ(astray, 0);
    }
}

}
