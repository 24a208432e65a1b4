// Case mapping of the invariant culture: one character at a time, the same in every locale.
#include "core/text/InvariantCase.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

namespace Orvane::Core::InvariantCase {
namespace {

// Maps UTF-8 text one code point at a time; Upper, Lower and Fold differ only in the two mappings
// they pass in. ASCII bytes go through the plain char function, and other characters are decoded,
// mapped by ICU and encoded again. EqualIgnoringCase compares folded texts, but avoids building
// them when the bytes are equal or both texts are ASCII.
template <typename Map>
std::string Mapped(std::string_view text, char (*ascii)(char), Map map)
{
    std::string result;
    result.reserve(text.size());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t offset = 0;
    while (offset < length) {
        if (bytes[offset] < 0x80) {
            result.push_back(ascii(static_cast<char>(bytes[offset])));
            ++offset;
            continue;
        }
        const std::int32_t start = offset;
        UChar32 rune = 0;
        // Moves offset past the bytes it read even when they are malformed, so the loop always
        // advances; a negative rune reports the malformed case.
        U8_NEXT(bytes, offset, length, rune);
        if (rune < 0) {
            result.append(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(offset - start)));
            continue;
        }
        char encoded[U8_MAX_LENGTH];
        std::int32_t written = 0;
        // This macro does no bounds check; the buffer has U8_MAX_LENGTH bytes, enough for any one
        // code point.
        U8_APPEND_UNSAFE(encoded, written, map(rune));
        result.append(encoded, static_cast<std::size_t>(written));
    }
    return result;
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}

std::string Upper(std::string_view utf8)
{
    return Mapped(utf8, AsciiUpper, [](UChar32 rune) { return u_toupper(rune); });
}

std::string Lower(std::string_view utf8)
{
    return Mapped(utf8, AsciiLower, [](UChar32 rune) { return u_tolower(rune); });
}

std::string Fold(std::string_view utf8)
{
    // Folding joins forms that lower-casing keeps apart: final ς and σ both become σ.
    return Mapped(utf8, AsciiLower, [](UChar32 rune) { return u_foldCase(rune, U_FOLD_CASE_DEFAULT); });
}

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    if (a == b) {
        return true;
    }
    const bool ascii = std::all_of(a.begin(), a.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })
        && std::all_of(b.begin(), b.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        // ASCII letters fold to ASCII letters, so two ASCII texts compare byte by byte without a copy.
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
            return AsciiLower(x) == AsciiLower(y);
        });
    }
    // Sizes are not compared here, since texts of different byte length can be equal: the Kelvin
    // sign takes three bytes and folds to the one-byte "k".
    return Fold(a) == Fold(b);
}

}
