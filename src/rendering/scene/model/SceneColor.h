// The colour text of scenes: a number sign and eight lower-case hexadecimal digits, alpha first.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Tamsel::SceneColor {

// Opaque black: the colour of a scene path without one.
inline constexpr std::uint32_t Black = 0xff000000u;

// "#aarrggbb" of a 32-bit ARGB value.
std::string Text(std::uint32_t argb);

// The ARGB value of a colour text; Black for none. Text that is not "#" and eight hexadecimal
// digits fails with an invalid-argument error: scenes only carry colours written by Text.
std::uint32_t Argb(const std::optional<std::string>& color);

}
