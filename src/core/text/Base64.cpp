// Standard base64 (RFC 4648 alphabet with padding) as embedded pictures are stored.
#include "core/text/Base64.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace Orvane::Core {

namespace {

// Converts between bytes and base64 text, three bytes to four symbols. Decode and IsValid share
// one pass, Run, so they accept exactly the same texts; IsValid passes no buffer and only the
// checks happen. A lookup table built at compile time turns each symbol into its 6-bit value.
// Encode goes the other way and indexes the alphabet directly.
constexpr unsigned char Invalid = 0xFF;
constexpr std::string_view Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// One entry for each possible byte, so an unsigned char index needs no range check. '=' keeps
// Invalid, which is how padding anywhere but at the end is rejected.
constexpr std::array<unsigned char, 256> MakeValues()
{
    std::array<unsigned char, 256> values{};
    values.fill(Invalid);
    for (std::size_t i = 0; i < Alphabet.size(); ++i) {
        values[static_cast<unsigned char>(Alphabet[i])] = static_cast<unsigned char>(i);
    }
    return values;
}

constexpr auto Values = MakeValues();

}

std::optional<std::size_t> Base64::Run(std::string_view text, unsigned char* out)
{
    // No white space and no missing padding: the program writes base64 in one unbroken line.
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') {
        padding = text[text.size() - 2] == '=' ? 2 : 1;
    }
    // For "TWE=" the padding is 1, so the length is 4 / 4 * 3 - 1 = 2 and three symbols are read.
    const std::size_t length = text.size() / 4 * 3 - padding;
    const std::size_t symbols = text.size() - padding;
    std::size_t written = 0;
    std::uint32_t group = 0;
    for (std::size_t i = 0; i < symbols; ++i) {
        const unsigned char value = Values[static_cast<unsigned char>(text[i])];
        if (value == Invalid) {
            return std::nullopt;
        }
        group = group << 6 | value;
        if (i % 4 == 3) {
            if (out != nullptr) {
                out[written] = static_cast<unsigned char>(group >> 16);
                out[written + 1] = static_cast<unsigned char>(group >> 8);
                out[written + 2] = static_cast<unsigned char>(group);
            }
            written += 3;
            group = 0;
        }
    }
    // The last group carries 1 or 2 bytes; its unused low bits are ignored.
    if (padding != 0 && out != nullptr) {
        // Moves a short group up to the 24-bit position of a full one: "TWE=" gathers 18 bits, and
        // shifting by 6 gives 0x4D6100, whose top two bytes are the result.
        group <<= 6 * padding;
        out[written] = static_cast<unsigned char>(group >> 16);
        if (padding == 1) {
            out[written + 1] = static_cast<unsigned char>(group >> 8);
        }
    }
    return length;
}

std::vector<unsigned char> Base64::Decode(std::string_view text)
{
    // Sized for unpadded text, the most Run can write; the resize below cuts off what padding left
    // unused.
    std::vector<unsigned char> bytes(text.size() / 4 * 3);
    const auto length = Run(text, bytes.data());
    if (!length) {
        throw Base64FormatError("The input is not a valid base64 text");
    }
    bytes.resize(*length);
    return bytes;
}

bool Base64::IsValid(std::string_view text)
{
    return Run(text, nullptr).has_value();
}

std::string Base64::Encode(std::span<const unsigned char> bytes)
{
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = std::uint32_t(bytes[i]) << 16;
        group |= count > 1 ? std::uint32_t(bytes[i + 1]) << 8 : 0;
        group |= count > 2 ? std::uint32_t(bytes[i + 2]) : 0;
        // count + 1 symbols carry the bytes; '=' pads the group to four.
        for (std::size_t symbol = 0; symbol < 4; ++symbol) {
            // A single last byte has count 1, so symbols 0 and 1 come from the group and 2 and 3
            // are '='.
            text += symbol <= count ? Alphabet[group >> (18 - 6 * symbol) & 0x3F] : '=';
        }
    }
    return text;
}

}
