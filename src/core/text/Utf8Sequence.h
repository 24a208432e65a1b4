// Well-formed UTF-8 by Unicode's table of well-formed byte sequences.
#pragma once

#include <cstddef>
#include <string_view>

namespace Orvane::Core::Utf8Sequence {

// The length of the well-formed sequence at `at` (whose lead byte is 0x80 or more), 0 when it is not:
// a stray continuation byte, an overlong form, a surrogate, a value past U+10FFFF, or cut short.
inline std::size_t WellFormedLength(std::string_view text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead >= 0xF5 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || at + length > text.size()) {
        return 0;
    }
    const auto second = static_cast<unsigned char>(text[at + 1]);
    // The second byte's range is what rules out overlong forms, surrogates and values past U+10FFFF.
    const bool secondInRange = lead == 0xE0 ? second >= 0xA0 && second <= 0xBF
        : lead == 0xED                      ? second >= 0x80 && second <= 0x9F
        : lead == 0xF0                      ? second >= 0x90 && second <= 0xBF
        : lead == 0xF4                      ? second >= 0x80 && second <= 0x8F
                                            : (second & 0xC0) == 0x80;
    if (!secondInRange) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

}
