// The program's built-in look: the values the style engine answers before any user profile.
#pragma once

#include "appearance/PaintValue.h"
#include "appearance/UiDescriptor.h"

#include <optional>
#include <string_view>

namespace Tamsel {

// Stateless. So far the light look of the sheet-grid family only.
class BuiltInStyleValues {
public:
    // The built-in colour of the part of the element; none when the element's family has no built-in
    // colours yet.
    static std::optional<PaintValue> Color(const UiDescriptor& element, std::string_view part);

    // "#RRGGBB" (opaque) or "#AARRGGBB" (alpha first) as fractions; std::invalid_argument otherwise.
    static PaintValue FromHex(std::string_view text);
};

}
