// The 1-bit raster, its crop and the conversion of BGRA pixels by threshold and ordered screen.
#include "print/jobs/MonoRaster.h"

#include "core/services/TamselError.h"

#include <algorithm>
#include <array>
#include <cstdint>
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

// Eight pixels of 0xFF in every byte, read as four words.
bool EightWhite(const unsigned char* pixels) noexcept
{
    std::uint64_t all = ~std::uint64_t {0};
    for (std::size_t word = 0; word < 4; ++word) {
        std::uint64_t value = 0;
        std::memcpy(&value, pixels + 8 * word, sizeof value);
        all &= value;
    }
    return all == ~std::uint64_t {0};
}

// The luminance times 1000: 114 blue, 587 green, 299 red.
std::int32_t Weighted(const unsigned char* pixel) noexcept
{
    return pixel[0] * 114 + pixel[1] * 587 + pixel[2] * 299;
}

// The luminance is the weighted sum over 1000, rounded down: below t exactly when the sum is below
// 1000 t. The sums lie between 0 and 255,000, so limits past them are held to just outside.
std::int32_t WeightedLimit(std::int32_t threshold) noexcept
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t {threshold} * 1000, -1, 256'000));
}

bool NearTint(std::int32_t red, std::int32_t green, std::int32_t blue, std::span<const std::int32_t> tints) noexcept
{
    return std::any_of(tints.begin(), tints.end(), [&](std::int32_t tint) {
        return std::abs(((tint >> 16) & 0xFF) - red) <= 1 && std::abs(((tint >> 8) & 0xFF) - green) <= 1
            && std::abs((tint & 0xFF) - blue) <= 1;
    });
}

// The byte of up to eight pixels, the first in its top bit; without branches, since edges of ink
// make the dots unpredictable.
unsigned char ThresholdedDots(const unsigned char* pixel, std::int32_t count, std::int32_t limit) noexcept
{
    unsigned byte = 0;
    if (count == 8) {
        // A fixed count the compiler unrolls.
        for (std::int32_t i = 0; i < 8; ++i) {
            byte |= static_cast<unsigned>(Weighted(pixel + 4 * i) < limit) << (7 - i);
        }
        return static_cast<unsigned char>(byte);
    }
    for (std::int32_t i = 0; i < count; ++i) {
        byte |= static_cast<unsigned>(Weighted(pixel + 4 * i) < limit) << (7 - i);
    }
    return static_cast<unsigned char>(byte);
}

// The same with the pixels near a tint below the screen's threshold at their place; x is the first one's column.
unsigned char ScreenedDots(const unsigned char* pixel, std::int32_t count, std::int32_t limit,
    std::span<const std::int32_t> tints, const std::int32_t* screenRow, std::int32_t x) noexcept
{
    unsigned byte = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const unsigned char* dot = pixel + 4 * i;
        const std::int32_t dotLimit
            = NearTint(dot[2], dot[1], dot[0], tints) ? WeightedLimit(screenRow[(x + i) % 4]) : limit;
        byte |= static_cast<unsigned>(Weighted(dot) < dotLimit) << (7 - i);
    }
    return static_cast<unsigned char>(byte);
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
    const std::int32_t limit = WeightedLimit(threshold);
    for (std::int32_t y = 0; y < height; ++y) {
        const unsigned char* row = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
        unsigned char* out = bits.data() + static_cast<std::size_t>(y) * rowBytes;
        const std::int32_t* screenRow = ScreenThresholds.data() + 4 * (y % 4);
        for (std::int32_t x = 0; x < width; x += 8) {
            const unsigned char* pixel = row + 4 * static_cast<std::size_t>(x);
            const std::int32_t count = std::min(8, width - x);
            if (count == 8 && !whiteScreened && EightWhite(pixel)) {
                out[x / 8] = whiteByte;
                continue;
            }
            out[x / 8] = tints.empty() ? ThresholdedDots(pixel, count, limit)
                                       : ScreenedDots(pixel, count, limit, tints, screenRow, x);
        }
    }
    return MonoRaster(Owned {}, width, height, std::move(bits));
}

}
