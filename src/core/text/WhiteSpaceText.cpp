// Unicode white space at the ends of UTF-8 text.
#include "core/text/WhiteSpaceText.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace Tamsel::WhiteSpaceText {
namespace {

bool IsWhiteSpaceRune(UChar32 rune)
{
    // ASCII answered without ICU: its White_Space runes are tab to carriage return and the space.
    if (rune >= 0 && rune < 0x80) {
        return rune == 0x20 || (rune >= 0x09 && rune <= 0x0D);
    }
    return rune >= 0 && u_isUWhiteSpace(rune);
}

// Offset of the first rune that is not white space; a malformed sequence is not white space.
std::size_t LeadingWhiteSpace(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t offset = 0;
    while (offset < length) {
        const std::int32_t start = offset;
        UChar32 rune = 0;
        U8_NEXT(bytes, offset, length, rune);
        if (!IsWhiteSpaceRune(rune)) {
            return static_cast<std::size_t>(start);
        }
    }
    return text.size();
}

// Offset just past the last rune that is not white space.
std::size_t TrailingWhiteSpaceStart(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    std::int32_t offset = static_cast<std::int32_t>(text.size());
    while (offset > 0) {
        const std::int32_t end = offset;
        UChar32 rune = 0;
        U8_PREV(bytes, 0, offset, rune);
        if (!IsWhiteSpaceRune(rune)) {
            return static_cast<std::size_t>(end);
        }
    }
    return 0;
}

}

std::string_view Trim(std::string_view text)
{
    const auto start = LeadingWhiteSpace(text);
    return TrimEnd(text.substr(start));
}

std::string_view TrimEnd(std::string_view text)
{
    return text.substr(0, TrailingWhiteSpaceStart(text));
}

bool IsWhiteSpace(char16_t unit)
{
    return u_isUWhiteSpace(unit);
}

}
