// The colour text of scenes: a number sign and eight lower-case hexadecimal digits, alpha first.
#include "rendering/scene/model/SceneColor.h"

#include <stdexcept>

namespace Tamsel::SceneColor {

std::string Text(std::uint32_t argb)
{
    static constexpr char Digits[] = "0123456789abcdef";
    // Starts as nine number signs; the loop overwrites positions 1 to 8 and leaves the first.
    std::string text(9, '#');
    for (int i = 0; i < 8; ++i) {
        // Works from the lowest four bits backwards: for 0xff000080, i = 0 puts '0' at position 8,
        // i = 1 puts '8' at position 7, and i = 7 puts the top 'f' at position 1.
        text[std::size_t(8 - i)] = Digits[(argb >> (4 * i)) & 0xF];
    }
    return text;
}

std::uint32_t Argb(const std::optional<std::string>& color)
{
    if (!color) {
        return Black;
    }
    const std::string_view text = *color;
    // The length is tested first, so text[0] is never read from an empty text.
    if (text.size() != 9 || text[0] != '#') {
        throw std::invalid_argument("A scene colour is written #aarrggbb.");
    }
    std::uint32_t argb = 0;
    for (const char c : text.substr(1)) {
        std::uint32_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = std::uint32_t(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            // Upper-case digits are read as well, though Text writes only lower-case ones.
            digit = std::uint32_t(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = std::uint32_t(c - 'A' + 10);
        } else {
            throw std::invalid_argument("A scene colour is written #aarrggbb.");
        }
        // Eight digits of four bits fill the 32 bits exactly, so the first pair ends up on top as
        // alpha.
        argb = argb << 4 | digit;
    }
    return argb;
}

}
