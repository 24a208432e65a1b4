// The pixels of a decoded picture, laid out so that a Cairo image surface can wrap them as they are.
#include "rendering/scene/RasterImage.h"

#include <limits>
#include <new>
#include <stdexcept>

namespace Orvane::Rendering {

namespace {

std::unique_ptr<std::uint32_t[]> Allocate(std::int32_t width, std::int32_t height)
{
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
    // Value-initialised: transparent black.
    return std::unique_ptr<std::uint32_t[]>(new std::uint32_t[count]());
}

}

RasterImage::RasterImage(std::int32_t width, std::int32_t height)
    : width_(width)
    , height_(height)
    , pixels_(Allocate(width, height))
{
}

}
