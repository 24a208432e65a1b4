// The elements that follow the design tokens directly, and the windows drawn in them.
#pragma once

#include "appearance/elements/UiDescriptor.h"

#include <optional>
#include <string_view>

namespace Tamsel::BuiltIn {

// The token whose colour the element part has in the state, in either token theme; none when the
// element follows the built-in colours instead.
std::optional<std::string_view> DesignToken(const UiDescriptor& element, std::string_view part, std::string_view state);

// The windows laid out in the design tokens throughout.
bool IsDesignWindow(std::string_view window);

}
