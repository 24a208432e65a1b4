// The 1-bit raster: its bounds, row padding, crop, and BGRA conversion by threshold and screen.
#include "core/services/TamselError.h"
#include "print/jobs/MonoRaster.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <span>
#include <vector>

namespace {

using Orvane::Print::MonoRaster;

void ExpectRasterCap(const std::function<void()>& call)
{
    try {
        call();
        ADD_FAILURE() << "no failure";
    } catch (const Tamsel::TamselError& error) {
        EXPECT_EQ(error.Code(), "RASTER_CAP");
        EXPECT_EQ(error.Field(), "");
    }
}

// Opaque BGRA pixels of one grey per pixel, rows `stride` bytes apart.
std::vector<unsigned char> Greys(
    const std::vector<std::array<int, 3>>& rgb, std::int32_t width, std::int32_t height, std::int32_t stride)
{
    std::vector<unsigned char> pixels(std::size_t(stride) * std::size_t(height), 0xEE);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const auto& [red, green, blue] = rgb[std::size_t(y * width + x)];
            unsigned char* pixel = &pixels[std::size_t(y * stride + 4 * x)];
            pixel[0] = static_cast<unsigned char>(blue);
            pixel[1] = static_cast<unsigned char>(green);
            pixel[2] = static_cast<unsigned char>(red);
            pixel[3] = 255;
        }
    }
    return pixels;
}

TEST(RasterJobMonoRaster, BoundsAndByteCountAreChecked)
{
    struct Case {
        std::int32_t Width;
        std::int32_t Height;
        std::size_t Bytes;
    };
    for (const Case& row : {Case {0, 1, 0}, Case {20'001, 1, 2501}, Case {1, 0, 0}, Case {1, 100'001, 100'001},
             Case {9, 2, 3}, Case {9, 2, 5}}) {
        SCOPED_TRACE(std::to_string(row.Width) + "x" + std::to_string(row.Height));
        ExpectRasterCap([&] { MonoRaster(row.Width, row.Height, std::vector<unsigned char>(row.Bytes)); });
    }
    EXPECT_EQ(MonoRaster(20'000, 1, std::vector<unsigned char>(2500)).RowBytes(), 2500);
    EXPECT_EQ(MonoRaster(1, 100'000, std::vector<unsigned char>(100'000)).Height(), 100'000);
}

TEST(RasterJobMonoRaster, UnusedRowEndBitsAreCleared)
{
    const MonoRaster raster(11, 2, std::vector<unsigned char> {0xFF, 0xFF, 0x80, 0x3F});
    EXPECT_EQ(std::vector<unsigned char>(raster.Bits().begin(), raster.Bits().end()),
        (std::vector<unsigned char> {0xFF, 0xE0, 0x80, 0x20}));
    EXPECT_TRUE(raster.Black(0, 0));
    EXPECT_TRUE(raster.Black(10, 0));
    EXPECT_TRUE(raster.Black(0, 1));
    EXPECT_FALSE(raster.Black(1, 1));
    EXPECT_TRUE(raster.Black(10, 1));
}

TEST(RasterJobMonoRaster, CropKeepsTheTopLeftPart)
{
    // Rows of 16 dots: row y holds the byte pair (y, 0xFF).
    const MonoRaster raster(16, 3, std::vector<unsigned char> {0x01, 0xFF, 0x02, 0xFF, 0x03, 0xFF});
    const MonoRaster cropped = raster.Crop(10, 2);
    EXPECT_EQ(cropped.Width(), 10);
    EXPECT_EQ(std::vector<unsigned char>(cropped.Bits().begin(), cropped.Bits().end()),
        (std::vector<unsigned char> {0x01, 0xC0, 0x02, 0xC0}));
    EXPECT_EQ(raster.Crop(16, 3).Bits().data(), raster.Bits().data());
    for (const auto& [width, height] : std::vector<std::pair<int, int>> {{0, 3}, {16, 0}, {17, 3}, {16, 4}, {-1, 1}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        ExpectRasterCap([&] { raster.Crop(width, height); });
    }
}

TEST(RasterJobMonoRaster, LuminanceBelowTheThresholdIsBlack)
{
    // Luminance 128 is white and 127 black; blue weighs least, so (0, 0, 255) is 29, black.
    const std::vector<std::array<int, 3>> rgb {{128, 128, 128}, {127, 127, 127}, {0, 0, 255}, {255, 255, 255},
        {0, 218, 0}, {0, 219, 0}};
    const MonoRaster raster = MonoRaster::FromBgra(Greys(rgb, 6, 1, 32), 6, 1, 32, 128, {});
    EXPECT_EQ(raster.Bits()[0], 0b0110'1000);
}

TEST(RasterJobMonoRaster, TintedPixelsFollowTheOrderedScreen)
{
    // Grey 128 against thresholds M × 16 + 8: the dots of M ≥ 8 print, half of every 4 × 4 cell.
    const std::vector<std::array<int, 3>> rgb(8 * 4, {128, 128, 128});
    const std::vector<std::int32_t> tints {0x808080};
    const MonoRaster raster = MonoRaster::FromBgra(Greys(rgb, 8, 4, 32), 8, 4, 32, 128, tints);
    EXPECT_EQ(std::vector<unsigned char>(raster.Bits().begin(), raster.Bits().end()),
        (std::vector<unsigned char> {0x55, 0xAA, 0x55, 0xAA}));

    // Within 1 in every channel is screened; 2 off is thresholded (light grey 200 goes white).
    const std::vector<std::array<int, 3>> near {{201, 199, 200}, {202, 200, 200}, {200, 200, 200}, {200, 200, 200}};
    const std::vector<std::int32_t> light {200 * 65793};
    // With threshold 255 only the thresholded dot prints: the screen's 8, 40 and 168 keep grey 200 white.
    const MonoRaster screened = MonoRaster::FromBgra(Greys(near, 4, 1, 16), 4, 1, 16, 255, light);
    EXPECT_EQ(screened.Bits()[0], 0b0100'0000);
}

TEST(RasterJobMonoRaster, WhiteRunsGiveTheBitsOfTheirSinglePixels)
{
    // Runs of eight white pixels take a shortcut; it must agree with converting each pixel alone,
    // also when white itself prints (threshold above 255) or a run is broken by one dark pixel.
    constexpr std::int32_t Width = 21;
    std::vector<std::array<int, 3>> rgb(Width, {255, 255, 255});
    rgb[13] = {0, 0, 0};
    rgb[20] = {128, 128, 128};
    const std::vector<unsigned char> pixels = Greys(rgb, Width, 1, 4 * Width);
    const std::vector<std::int32_t> grey {0x808080};
    for (const std::int32_t threshold : {128, 256}) {
        for (const auto& tints : {std::vector<std::int32_t> {}, grey}) {
            SCOPED_TRACE(threshold);
            const MonoRaster whole = MonoRaster::FromBgra(pixels, Width, 1, 4 * Width, threshold, tints);
            for (std::int32_t x = 0; x < Width; ++x) {
                const std::span<const unsigned char> pixel(pixels.data() + 4 * x, 4);
                const bool single = MonoRaster::FromBgra(pixel, 1, 1, 4, threshold, tints).Black(0, 0);
                EXPECT_EQ(whole.Black(x, 0), single) << x;
            }
        }
    }
}

TEST(RasterJobMonoRaster, PixelBufferMustHoldEveryRow)
{
    const std::vector<unsigned char> pixels(4 * 4 * 3);
    ExpectRasterCap([&] { MonoRaster::FromBgra(pixels, 4, 3, 15, 128, {}); });
    ExpectRasterCap([&] { MonoRaster::FromBgra(pixels, 4, 4, 16, 128, {}); });
    ExpectRasterCap([&] { MonoRaster::FromBgra(pixels, 0, 3, 16, 128, {}); });
    EXPECT_EQ(MonoRaster::FromBgra(pixels, 4, 3, 16, 128, {}).Bits()[0], 0xF0);
}

}
