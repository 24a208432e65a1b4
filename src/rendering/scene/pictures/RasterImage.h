// The pixels of a decoded picture, laid out so that a Cairo image surface can wrap them as they are.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace Orvane::Rendering {

// Premultiplied ARGB in one native-endian 32-bit word per pixel (BGRA bytes on little-endian machines),
// rows without padding: Cairo's CAIRO_FORMAT_ARGB32, whose stride for these widths is Width × 4.
class RasterImage {
public:
    // Width × Height transparent pixels. Fails with an overflow error when the byte count does not
    // fit in 64 bits or in memory, and with an invalid-argument error for a negative side.
    RasterImage(std::int32_t width, std::int32_t height);
    // Width × Height pixels of no defined value, for a caller that paints every one before reading
    // any: a printer label is not worth clearing before its background covers it. Fails alike.
    static RasterImage ForOverwrite(std::int32_t width, std::int32_t height);

    RasterImage(RasterImage&&) noexcept = default;
    RasterImage& operator=(RasterImage&&) noexcept = default;
    RasterImage(const RasterImage&) = delete;
    RasterImage& operator=(const RasterImage&) = delete;

    std::int32_t Width() const noexcept { return width_; }
    std::int32_t Height() const noexcept { return height_; }
    // Bytes per row.
    std::int32_t Stride() const noexcept { return width_ * 4; }

    std::span<std::uint32_t> Pixels() noexcept { return {pixels_.get(), PixelCount()}; }
    std::span<const std::uint32_t> Pixels() const noexcept { return {pixels_.get(), PixelCount()}; }
    std::uint32_t* Row(std::int32_t y) noexcept { return pixels_.get() + std::size_t(y) * std::size_t(width_); }
    const std::uint32_t* Row(std::int32_t y) const noexcept
    {
        return pixels_.get() + std::size_t(y) * std::size_t(width_);
    }

private:
    RasterImage(std::int32_t width, std::int32_t height, std::unique_ptr<std::uint32_t[]> pixels);

    std::size_t PixelCount() const noexcept { return std::size_t(width_) * std::size_t(height_); }

    std::int32_t width_;
    std::int32_t height_;
    std::unique_ptr<std::uint32_t[]> pixels_;
};

}
