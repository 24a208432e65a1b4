// The colours an icon may be painted with.
#include "toolkit/icons/IconColor.h"

#include "toolkit/icons/IconRefusal.h"

namespace Tamsel {

namespace {

// Turns hexadecimal colour text into 32-bit ARGB. ParseIconColor strips white space and leading
// "#", shifts the value of each digit in from the right, and lets the digit count decide whether
// alpha was given.
int HexDigit(char digit)
{
    if (digit >= '0' && digit <= '9') {
        return digit - '0';
    }
    if (digit >= 'a' && digit <= 'f') {
        return digit - 'a' + 10;
    }
    if (digit >= 'A' && digit <= 'F') {
        return digit - 'A' + 10;
    }
    RefuseIcon("Недопустимый цвет SVG.");
}

}

std::uint32_t ParseIconColor(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t\n\v\f\r");
    std::string_view digits = first == std::string_view::npos
        ? std::string_view()
        : text.substr(first, text.find_last_not_of(" \t\n\v\f\r") - first + 1);
    // For text of "#" alone the search gives npos; the minimum then removes everything, and the
    // empty rest is refused by its length.
    digits.remove_prefix(std::min(digits.find_first_not_of('#'), digits.size()));
    std::uint32_t value = 0;
    for (const char digit : digits) {
        const auto nibble = static_cast<std::uint32_t>(HexDigit(digit));
        // The short forms double each digit: "F80" is "FF8800".
        value = digits.size() <= 4 ? (value << 8) | (nibble << 4) | nibble : (value << 4) | nibble;
    }
    // Overlong text has pushed its first digits out of the value by now, but its length refuses it
    // here.
    switch (digits.size()) {
    case 3:
    case 6:
        return 0xFF000000u | value;
    case 4:
    case 8:
        return value;
    default:
        RefuseIcon("Недопустимый цвет SVG.");
    }
}

}
