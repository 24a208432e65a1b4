// A 1-bit picture for label printers: rows top to bottom, the leftmost dot in the high bit, 1 = black.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Orvane::Print {

// Immutable; copies share the bytes. The unused low bits at the end of every row are always 0.
class MonoRaster {
public:
    static constexpr std::int32_t MaxWidth = 20'000;
    static constexpr std::int32_t MaxHeight = 100'000;

    // Copies the bytes and clears the unused bits of each row. "RASTER_CAP" (empty field) for a side
    // out of bounds or a byte count other than RowBytes × height.
    MonoRaster(std::int32_t width, std::int32_t height, std::span<const unsigned char> bytes);

    std::int32_t Width() const noexcept { return width_; }
    std::int32_t Height() const noexcept { return height_; }
    std::int32_t RowBytes() const noexcept { return RowBytesOf(width_); }
    std::span<const unsigned char> Bits() const noexcept { return *bits_; }

    // The dot at column x of row y; both must lie within the raster.
    bool Black(std::int32_t x, std::int32_t y) const noexcept;

    // The top-left width × height part; "RASTER_CAP" (empty field) for a side below 1 or beyond the
    // raster's.
    MonoRaster Crop(std::int32_t width, std::int32_t height) const;

    // BGRA pixels (blue first, alpha ignored), rows `stride` bytes apart: black where the luminance
    // lies below the threshold, or for a pixel within 1 of a tint (24-bit RGB) in every channel,
    // below the 4 × 4 ordered-dither screen. "RASTER_CAP" (empty field) when stride < 4 × width or
    // the pixels are fewer than stride × height bytes, and for the constructor's bounds.
    static MonoRaster FromBgra(std::span<const unsigned char> pixels, std::int32_t width, std::int32_t height,
        std::int32_t stride, std::int32_t threshold, std::span<const std::int32_t> tints);

    static constexpr std::int32_t RowBytesOf(std::int32_t width) noexcept { return (width + 7) / 8; }

private:
    struct Owned {};
    MonoRaster(Owned, std::int32_t width, std::int32_t height, std::vector<unsigned char> bits);

    std::int32_t width_;
    std::int32_t height_;
    std::shared_ptr<const std::vector<unsigned char>> bits_;
};

}
