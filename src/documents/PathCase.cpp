// Path texts compared ignoring case: simple Unicode case folding, code point by code point.
#include "documents/PathCase.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace Tamsel::PathCase {

// Compares path texts by folding both sides and comparing the resulting UTF-8 bytes. Fold decodes
// one code point at a time and writes its single-code-point folding, so "ß" does not become "ss";
// Equal, StartsWith and EndsWith rest on it.
std::string Fold(std::string_view text)
{
    std::string folded;
    folded.reserve(text.size());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t at = 0;
    while (at < length) {
        const std::int32_t start = at;
        UChar32 c = 0;
        U8_NEXT(bytes, at, length, c);
        // A negative c marks an ill-formed sequence; U8_NEXT has already moved past it, so the
        // loop still advances.
        if (c < 0) {
            folded.append(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(at - start)));
            continue;
        }
        const UChar32 f = u_foldCase(c, U_FOLD_CASE_DEFAULT);
        char encoded[U8_MAX_LENGTH];
        std::int32_t size = 0;
        U8_APPEND_UNSAFE(encoded, size, f);
        folded.append(encoded, static_cast<std::size_t>(size));
    }
    return folded;
}

bool Equal(std::string_view a, std::string_view b)
{
    return Fold(a) == Fold(b);
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    // Plain text prefix, with no regard to separators: "/Data" is a prefix of "/database".
    return Fold(text).starts_with(Fold(prefix));
}

bool EndsWith(std::string_view text, std::string_view suffix)
{
    return Fold(text).ends_with(Fold(suffix));
}

}
