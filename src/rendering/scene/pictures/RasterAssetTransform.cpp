// A mirrored and/or colour-inverted copy of a decoded picture, as a new asset.
#include "rendering/scene/pictures/RasterAsset.h"

#include "core/json/ValueRules.h"
#include "core/services/ObjectDisposedError.h"

#include <stdexcept>

namespace Tamsel {

namespace {

// Inverting the unpremultiplied colour (1 − c) and premultiplying again gives alpha − c.
std::uint32_t Inverted(std::uint32_t pixel)
{
    const std::uint32_t alpha = pixel >> 24;
    // Premultiplied colours do not exceed alpha, so no subtraction borrows from the next channel:
    // 0x80402010 becomes 0x80406070.
    return alpha << 24 | (alpha - (pixel >> 16 & 0xFF)) << 16 | (alpha - (pixel >> 8 & 0xFF)) << 8
        | (alpha - (pixel & 0xFF));
}

Orvane::Rendering::Geometry::RectF Mirrored(Orvane::Rendering::Geometry::RectF rect, std::int32_t width)
{
    const float w = float(width);
    // The edges swap roles so that left stays at or below right: in a width of 100, edges 10 and
    // 30 become 70 and 90.
    return {w - rect.right, rect.top, w - rect.left, rect.bottom};
}

}

std::shared_ptr<RasterAsset> RasterAsset::Transform(bool mirror, bool invert, IRasterBudget& budget) const
{
    if (!image_) {
        throw ObjectDisposedError("RasterAsset");
    }
    std::int64_t charge = 0;
    if (__builtin_mul_overflow(DecodedBytes(), std::int64_t{2}, &charge)) {
        throw std::overflow_error("Arithmetic operation resulted in an overflow.");
    }
    // Charged before the new picture is allocated, at twice its pixel bytes: 100 × 50 pixels
    // charge 40,000.
    budget.Reserve(charge);
    Orvane::Rendering::RasterImage result(width_, height_);
    for (std::int32_t y = 0; y < height_; ++y) {
        const std::uint32_t* from = image_->Row(y);
        std::uint32_t* to = result.Row(y);
        for (std::int32_t x = 0; x < width_; ++x) {
            // Only the source index runs backwards: in a row of 5, target 0 reads pixel 4.
            const std::uint32_t pixel = from[mirror ? width_ - 1 - x : x];
            to[x] = invert ? Inverted(pixel) : pixel;
        }
    }
    // Neither change alters any pixel's alpha, so the source's bounds carry over without measuring
    // again.
    const auto ink = mirror ? Mirrored(inkRect_, width_) : inkRect_;
    const auto visible = mirror ? Mirrored(visibleRect_, width_) : visibleRect_;
    // Derived from the source's hash and both flags, so the same change to the same picture gives
    // the same hash; mirroring alone appends "TrueFalse".
    const std::string derivation = hash_ + (mirror ? "True" : "False") + (invert ? "True" : "False");
    return Create(std::move(result), Orvane::Core::ValueRules::Hash(derivation), ink, visible);
}

}
