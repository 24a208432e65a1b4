// RFC 3986 percent-encoding of data, as mail links carry their subject and body.
#include "appcore/qr/QrPercent.h"

#include <cstddef>
#include <optional>

namespace Tamsel::QrPercent {

namespace {

bool Unreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~';
}

std::optional<int> PercentHexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return std::nullopt;
}

// The byte an escape "%HH" at `at` spells.
std::optional<unsigned char> EscapedByte(std::string_view text, std::size_t at)
{
    if (at + 2 >= text.size() || text[at] != '%') {
        return std::nullopt;
    }
    const auto high = PercentHexDigit(text[at + 1]);
    const auto low = PercentHexDigit(text[at + 2]);
    if (!high || !low) {
        return std::nullopt;
    }
    return static_cast<unsigned char>(*high * 16 + *low);
}

// Bytes a UTF-8 sequence starting with this byte needs, and the range its second byte must lie
// in (RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF); 0 for no lead byte.
struct SequenceShape {
    std::size_t length = 0;
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
};

SequenceShape ShapeOf(unsigned char lead)
{
    if (lead < 0x80) {
        return {1};
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return {2};
    }
    if (lead == 0xE0) {
        return {3, 0xA0, 0xBF};
    }
    if (lead == 0xED) {
        return {3, 0x80, 0x9F};
    }
    if (lead >= 0xE1 && lead <= 0xEF) {
        return {3};
    }
    if (lead == 0xF0) {
        return {4, 0x90, 0xBF};
    }
    if (lead >= 0xF1 && lead <= 0xF3) {
        return {4};
    }
    if (lead == 0xF4) {
        return {4, 0x80, 0x8F};
    }
    return {};
}

// The bytes of a whole UTF-8 character spelt by consecutive escapes at `at`, if they make one.
std::optional<std::string> EscapedCharacter(std::string_view text, std::size_t at)
{
    const auto lead = EscapedByte(text, at);
    if (!lead) {
        return std::nullopt;
    }
    const SequenceShape shape = ShapeOf(*lead);
    if (shape.length == 0) {
        return std::nullopt;
    }
    std::string bytes(1, static_cast<char>(*lead));
    for (std::size_t index = 1; index < shape.length; ++index) {
        const auto next = EscapedByte(text, at + 3 * index);
        const unsigned char low = index == 1 ? shape.secondLow : 0x80;
        const unsigned char high = index == 1 ? shape.secondHigh : 0xBF;
        if (!next || *next < low || *next > high) {
            return std::nullopt;
        }
        bytes += static_cast<char>(*next);
    }
    return bytes;
}

}

std::string Encode(std::string_view text)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (Unreserved(byte)) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += Hex[byte >> 4];
            encoded += Hex[byte & 0x0F];
        }
    }
    return encoded;
}

std::string Decode(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        if (const auto character = EscapedCharacter(text, at)) {
            decoded += *character;
            at += 3 * character->size();
        } else {
            decoded += text[at];
            ++at;
        }
    }
    return decoded;
}

}
