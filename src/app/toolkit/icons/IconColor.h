// The colours an icon may be painted with: hexadecimal only.
#pragma once

#include <cstdint>
#include <string_view>

namespace Tamsel {

// "#RGB", "#ARGB", "#RRGGBB" or "#AARRGGBB" (alpha first; any number of leading "#", white space
// around) as 32-bit ARGB, alpha 255 when not given. Anything else, named colours and functional
// notations included, fails with "Недопустимый цвет SVG.".
std::uint32_t ParseIconColor(std::string_view text);

}
