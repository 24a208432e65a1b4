// The pixels of a decoded picture, laid out so that a Cairo image surface can wrap them as they are.
#include "rendering/scene/pictures/RasterImage.h"

#include <limits>
#include <new>
#include <stdexcept>

namespace Orvane::Rendering {

namespace {

// Allocates the pixel buffers of pictures, either cleared or left without defined values. The
// public constructor and ForOverwrite both get their buffer from Allocate, which refuses
// impossible sizes before taking memory, and pass it to the private constructor, which takes
// ownership and checks nothing itself.
enum class Pixels { Transparent, Unset };

std::unique_ptr<std::uint32_t[]> Allocate(std::int32_t width, std::int32_t height, Pixels pixels)
{
    // Tested before the casts to an unsigned type: −1 would turn into a huge side, and with a
    // height of 0 the product would still pass as 0.
    if (width < 0 || height < 0) {
        throw std::invalid_argument("A picture cannot have a negative size.");
    }
    std::size_t count = 0;
    std::size_t bytes = 0;
    if (__builtin_mul_overflow(std::size_t(width), std::size_t(height), &count)
        || __builtin_mul_overflow(count, sizeof(std::uint32_t), &bytes)
        || bytes > std::size_t(std::numeric_limits<std::int64_t>::max())) {
        throw std::overflow_error("Arithmetic operation resulted in an overflow.");
    }
    if (pixels == Pixels::Unset) {
        // These words are indeterminate until written, so the caller must fill each pixel before
        // reading it.
        return std::make_unique_for_overwrite<std::uint32_t[]>(count);
    }
    // Value-initialised: transparent black.
    return std::make_unique<std::uint32_t[]>(count);
}

}

RasterImage::RasterImage(std::int32_t width, std::int32_t height)
    : RasterImage(width, height, Allocate(width, height, Pixels::Transparent))
{
}

RasterImage::RasterImage(std::int32_t width, std::int32_t height, std::unique_ptr<std::uint32_t[]> pixels)
    : width_(width)
    , height_(height)
    , pixels_(std::move(pixels))
{
}

RasterImage RasterImage::ForOverwrite(std::int32_t width, std::int32_t height)
{
    return RasterImage(width, height, Allocate(width, height, Pixels::Unset));
}

}
