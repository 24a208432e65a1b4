// The 1-bit raster, its crop and the conversion of BGRA pixels by threshold and ordered screen.
#include "print/jobs/MonoRaster.h"

#include "core/services/TamselError.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace Orvane::Print {

namespace {

// Thresholds of the 4 × 4 ordered-dither screen, M × 16 + 8, row by row.
constexpr std::array<std::int32_t, 16> ScreenThresholds = [] {
    constexpr std::array<std::int32_t, 16> matrix {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
    std::array<std::int32_t, 16> thresholds {};
    for (std::size_t i = 0; i < matrix.size(); ++i) {
        thresholds[i] = matrix[i] * 16 + 8;
    }
    return thresholds;
}();

[[noreturn]] void RasterCap()
{
    throw Tamsel::TamselError("RASTER_CAP", "");
}

bool WithinBounds(std::int32_t width, std::int32_t height) noexcept
{
    return width >= 1 && width <= MonoRaster::MaxWidth && height >= 1 && height <= MonoRaster::MaxHeight;
}

// The bits of the last byte of a row that belong to dots.
unsigned char LastByteMask(std::int32_t width) noexcept
{
    const std::int32_t used = width % 8;
    return used == 0 ? 0xFF : static_cast<unsigned char>(0xFF << (8 - used));
}

bool NearTint(std::int32_t red, std::int32_t green, std::int32_t blue, std::span<const std::int32_t> tints) noexcept
{
    return std::any_of(tints.begin(), tints.end(), [&](std::int32_t tint) {
        return std::abs(((tint >> 16) & 0xFF) - red) <= 1 && std::abs(((tint >> 8) & 0xFF) - green) <= 1
            && std::abs((tint & 0xFF) - blue) <= 1;
    });
}

}

MonoRaster::MonoRaster(std::int32_t width, std::int32_t height, std::span<const unsigned char> bytes)
    : MonoRaster(Owned {}, width, height, std::vector<unsigned char>(bytes.begin(), bytes.end()))
{
}

MonoRaster::MonoRaster(Owned, std::int32_t width, std::int32_t height, std::vector<unsigned char> bits)
    : width_(width)
    , height_(height)
{
    if (!WithinBounds(width, height)
        || bits.size() != static_cast<std::size_t>(RowBytesOf(width)) * static_cast<std::size_t>(height)) {
        RasterCap();
    }
    const std::size_t rowBytes = static_cast<std::size_t>(RowBytesOf(width));
    const unsigned char mask = LastByteMask(width);
    for (std::size_t end = rowBytes; end <= bits.size(); end += rowBytes) {
        bits[end - 1] &= mask;
    }
    bits_ = std::make_shared<const std::vector<unsigned char>>(std::move(bits));
}

bool MonoRaster::Black(std::int32_t x, std::int32_t y) const noexcept
{
    const std::size_t index = static_cast<std::size_t>(y) * static_cast<std::size_t>(RowBytes())
        + static_cast<std::size_t>(x / 8);
    return (((*bits_)[index] >> (7 - x % 8)) & 1) != 0;
}

MonoRaster MonoRaster::Crop(std::int32_t width, std::int32_t height) const
{
    if (width < 1 || height < 1 || width > width_ || height > height_) {
        RasterCap();
    }
    if (width == width_ && height == height_) {
        return *this;
    }
    const std::size_t sourceRow = static_cast<std::size_t>(RowBytes());
    const std::size_t targetRow = static_cast<std::size_t>(RowBytesOf(width));
    std::vector<unsigned char> bits(targetRow * static_cast<std::size_t>(height));
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
        std::copy_n(bits_->begin() + static_cast<std::ptrdiff_t>(y * sourceRow), targetRow,
            bits.begin() + static_cast<std::ptrdiff_t>(y * targetRow));
    }
    return MonoRaster(Owned {}, width, height, std::move(bits));
}

MonoRaster MonoRaster::FromBgra(std::span<const unsigned char> pixels, std::int32_t width, std::int32_t height,
    std::int32_t stride, std::int32_t threshold, std::span<const std::int32_t> tints)
{
    if (!WithinBounds(width, height) || stride < 4 * width
        || static_cast<std::size_t>(stride) * static_cast<std::size_t>(height) > pixels.size()) {
        RasterCap();
    }
    const std::size_t rowBytes = static_cast<std::size_t>(RowBytesOf(width));
    std::vector<unsigned char> bits(rowBytes * static_cast<std::size_t>(height));
    // Most of a label is opaque white: eight such pixels in a row give one byte known in advance.
    const bool whiteScreened = !tints.empty() && NearTint(255, 255, 255, tints);
    const unsigned char whiteByte = 255 < threshold ? 0xFF : 0x00;
    constexpr std::array<unsigned char, 32> EightWhite = [] {
        std::array<unsigned char, 32> white {};
        white.fill(0xFF);
        return white;
    }();
    for (std::int32_t y = 0; y < height; ++y) {
        const unsigned char* row = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
        unsigned char* out = bits.data() + static_cast<std::size_t>(y) * rowBytes;
        for (std::int32_t x = 0; x < width; ++x) {
            const unsigned char* pixel = row + 4 * static_cast<std::size_t>(x);
            if (x % 8 == 0 && x + 8 <= width && !whiteScreened
                && std::memcmp(pixel, EightWhite.data(), EightWhite.size()) == 0) {
                out[x / 8] = whiteByte;
                x += 7;
                continue;
            }
            const std::int32_t blue = pixel[0];
            const std::int32_t green = pixel[1];
            const std::int32_t red = pixel[2];
            const std::int32_t luminance = (blue * 114 + green * 587 + red * 299) / 1000;
            const std::int32_t dotThreshold = !tints.empty() && NearTint(red, green, blue, tints)
                ? ScreenThresholds[static_cast<std::size_t>(x % 4 + 4 * (y % 4))]
                : threshold;
            if (luminance < dotThreshold) {
                out[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
            }
        }
    }
    return MonoRaster(Owned {}, width, height, std::move(bits));
}

}
