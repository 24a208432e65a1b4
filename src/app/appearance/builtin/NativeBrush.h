// The stock theme colours of the UI framework that a few dark built-in values take.
#pragma once

#include "appearance/elements/PaintValue.h"

#include <string_view>

namespace Tamsel::BuiltIn {

// The first of the theme resource keys (joined by "|") that the stock theme holds as a solid
// colour, in its dark variant when the theme is exactly "Dark" and its light variant otherwise; the
// fallback when none does. Never fails.
PaintValue NativeBrush(std::string_view keys, std::string_view theme, const PaintValue& fallback);

}
