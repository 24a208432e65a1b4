// A colour of the label document as the colour popup takes and gives it: the object {r, g, b, a}
// of fractions 0..1, and its four channels.
#pragma once

#include "core/json/JsonFwd.h"

#include <span>
#include <vector>

namespace Tamsel {

// Red, green, blue and alpha of the object, each held to 0..1. A member missing or not a finite
// number fails with TamselError INVALID_NUMBER naming it.
std::vector<double> ReadColorValue(const Orvane::Core::Json& color);

// A new object {r, g, b, a} of the four channels, each a floating-point number; another count of
// channels is a programming fault (std::invalid_argument).
Orvane::Core::Json ColorValueObject(std::span<const double> color);

}
