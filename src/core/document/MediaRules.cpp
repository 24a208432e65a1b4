// The header check of embedded pictures and the reading of document colours.
#include "core/document/MediaRules.h"

#include "core/document/PictureHeader.h"
#include "core/json/Json.h"
#include "core/json/ValueReads.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/Base64.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Orvane::Rendering {

namespace {

namespace ValueReads = Orvane::Core::ValueReads;
using Orvane::Core::ValueRules;

// The base64 length of exactly 16 MiB: 16777216 bytes make 5592406 groups of three, the last one
// partly filled, at four characters each.
constexpr std::size_t TextLimit = 22'369'624;
constexpr std::size_t SmallestPicture = 12;
constexpr std::size_t ByteLimit = 16'777'216; // 16 MiB
constexpr std::uint32_t SideLimit = 4096;
constexpr std::uint64_t PixelLimit = 4'194'304;

[[noreturn]] void Refuse(const char* code)
{
    throw Tamsel::TamselError(code, "");
}

// A component from 0 to 1 as a byte: nearest integer, ties to even.
std::uint32_t Channel(const Orvane::Core::Json& colour, std::string_view component)
{
    // A component of 0.5 scales to 127.5 and becomes 128. The clamp below comes before the cast,
    // because converting a negative or too large double to an unsigned integer is undefined; 1.2
    // gives 306 and ends as 255.
    const double scaled = std::nearbyint(ValueRules::N(colour, component) * 255.0);
    return static_cast<std::uint32_t>(std::clamp(scaled, 0.0, 255.0));
}

}

std::vector<unsigned char> MediaRules::ValidateHeader(const Orvane::Core::Json& element)
{
    const auto& text = ValueReads::Text(element, ValueReads::Member(element, "imageBase64"), "imageBase64");
    // Tested before decoding, so an oversized text costs no decoding work.
    if (text.size() > TextLimit) {
        Refuse("IMAGE_LIMIT");
    }
    auto bytes = Orvane::Core::Base64::Decode(text);
    if (bytes.size() < SmallestPicture) {
        Refuse("IMAGE_FORMAT");
    }
    // Still needed after the text limit: a text of that length without padding decodes to 16777218
    // bytes, two too many.
    if (bytes.size() > ByteLimit) {
        Refuse("IMAGE_LIMIT");
    }
    const auto header = PictureHeader::Read(bytes);
    const auto mime = ValueRules::S(element, "imageMime");
    const bool png = header && header->format == PictureHeader::Format::Png;
    const bool jpeg = header && header->format == PictureHeader::Format::Jpeg;
    // The declared type must agree with what the bytes are. Passing this also proves that header
    // holds a value, which the next test relies on.
    if (!(png && mime == "image/png") && !(jpeg && mime == "image/jpeg")) {
        Refuse("IMAGE_FORMAT");
    }
    // Both sides may reach 4096, but not together: 4096 by 1024 meets the pixel limit exactly,
    // 4096 by 1025 exceeds it. Zero sides are caught here, since the header readers let them
    // through.
    if (header->width < 1 || header->width > SideLimit || header->height < 1 || header->height > SideLimit
        || std::uint64_t{header->width} * header->height > PixelLimit || header->frames > 1) {
        Refuse("IMAGE_LIMIT");
    }
    return bytes;
}

std::uint32_t MediaRules::Color(const Orvane::Core::Json& node, std::string_view key, std::uint32_t fallback)
{
    const auto found = node.find(std::string(key));
    if (found == node.end() || found->is_null()) {
        return fallback;
    }
    const std::uint32_t red = Channel(*found, "r");
    const std::uint32_t green = Channel(*found, "g");
    const std::uint32_t blue = Channel(*found, "b");
    const std::uint32_t alpha = Channel(*found, "a");
    // Opaque orange with r 1, g 0.5, b 0 and a 1 gives 0xFFFF8000.
    return alpha << 24 | red << 16 | green << 8 | blue;
}

}
