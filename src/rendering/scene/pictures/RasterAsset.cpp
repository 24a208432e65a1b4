// A decoded picture shared by reference count: creation, the count, and the header check.
#include "rendering/scene/pictures/RasterAsset.h"

#include "core/document/MediaRules.h"
#include "core/services/ObjectDisposedError.h"

#include <stdexcept>
#include <utility>

namespace Tamsel {

// Creates picture assets and runs the count that decides how long their pixels live. A new asset
// starts with one reference; Retain raises the count and returns another shared pointer to the
// same object, and Dispose lowers it, dropping the pixels at the last reference. The hash, sizes
// and rectangles stay readable after that for whoever still holds the pointer.
std::shared_ptr<RasterAsset> RasterAsset::Create(
    Orvane::Rendering::RasterImage image, std::string hash, RectF inkRect, RectF visibleRect)
{
    return std::make_shared<RasterAsset>(Token{}, std::move(image), std::move(hash), inkRect, visibleRect);
}

RasterAsset::RasterAsset(
    Token, Orvane::Rendering::RasterImage image, std::string hash, RectF inkRect, RectF visibleRect)
    : hash_(std::move(hash))
    , width_(image.Width())
    , height_(image.Height())
    , inkRect_(inkRect)
    , visibleRect_(visibleRect)
{
    image_.emplace(std::move(image));
}

std::int64_t RasterAsset::DecodedBytes() const
{
    std::int64_t bytes = 0;
    // Two 32-bit sides cannot overflow the first product, but the factor four can: sides of
    // 2,000,000,000 each give 4 × 10^18 pixels, which fit, and 1.6 × 10^19 bytes, which do not.
    if (__builtin_mul_overflow(std::int64_t{width_}, std::int64_t{height_}, &bytes)
        || __builtin_mul_overflow(bytes, std::int64_t{4}, &bytes)) {
        throw std::overflow_error("Arithmetic operation resulted in an overflow.");
    }
    return bytes;
}

std::shared_ptr<RasterAsset> RasterAsset::Retain()
{
    std::int32_t count = references_.load();
    // A failed exchange reloads the count, so the test for zero runs again on the fresh value; a
    // plain increment could revive an asset whose picture is already being freed.
    do {
        if (count <= 0) {
            throw ObjectDisposedError("RasterAsset");
        }
    } while (!references_.compare_exchange_weak(count, count + 1));
    return shared_from_this();
}

void RasterAsset::Dispose() noexcept
{
    // The count goes on down past zero; only the step from one frees the picture.
    if (references_.fetch_sub(1) == 1) {
        image_.reset();
    }
}

std::vector<unsigned char> RasterAsset::ValidateHeader(const Orvane::Core::Json& element)
{
    return Orvane::Rendering::MediaRules::ValidateHeader(element);
}

}
