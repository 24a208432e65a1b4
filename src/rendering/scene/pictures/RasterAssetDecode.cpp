// Decoding a picture element into a new asset: header check, budget, codec, EXIF orientation, bounds.
#include "rendering/scene/pictures/RasterAsset.h"

#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "rendering/scene/pictures/PictureDecoder.h"
#include "rendering/scene/pictures/RasterBounds.h"
#include "rendering/scene/pictures/RasterOrientation.h"

#include <stdexcept>

namespace Tamsel {

namespace {

// What decoding may take per pixel: the decoded and the oriented picture, and the codec's own
// buffers.
constexpr std::int64_t BytesPerPixel = 12;
// The encoded bytes are held up to three times while decoding.
constexpr std::int64_t EncodedCopies = 3;

std::int64_t Checked(std::int64_t a, std::int64_t b)
{
    std::int64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product)) {
        throw std::overflow_error("Arithmetic operation resulted in an overflow.");
    }
    return product;
}

}

std::shared_ptr<RasterAsset> RasterAsset::Decode(const Orvane::Core::Json& element, IRasterBudget& budget)
{
    const std::vector<unsigned char> bytes = ValidateHeader(element);
    budget.Reserve(Checked(std::int64_t(bytes.size()), EncodedCopies));
    // The header passed the picture rules, so it reads again.
    const auto header = Orvane::Rendering::PictureHeader::Read(bytes);
    if (!header) {
        throw TamselError("IMAGE_FORMAT", "");
    }
    const auto decoder = Orvane::Rendering::PictureDecoder::Open(bytes, *header);
    budget.Reserve(Checked(Checked(decoder->Width(), decoder->Height()), BytesPerPixel));
    auto upright = Orvane::Rendering::Oriented(decoder->Decode(), decoder->Origin());
    const auto bounds = Orvane::Rendering::RasterBounds::Measure(upright);
    return Create(std::move(upright), Orvane::Core::ValueRules::Hash(bytes), bounds.ink, bounds.visible);
}

}
