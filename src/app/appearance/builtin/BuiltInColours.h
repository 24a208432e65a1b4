// The colours the built-in look is written in: literals, the fixed surface colours and white veils.
#pragma once

#include "appearance/elements/PaintValue.h"

#include <string_view>

namespace Tamsel::BuiltIn {

// "#RRGGBB" (opaque) or "#AARRGGBB" (alpha FIRST, so "#008EFF30" is fully transparent), each byte
// over 255; std::invalid_argument for any other text.
PaintValue Hex(std::string_view literal);

PaintValue Fractions(double red, double green, double blue, double alpha);
// All four channels 0.
PaintValue Transparent();
PaintValue WhiteAt(double alpha);

// Measured surfaces: each differs slightly from the nearest eight-bit colour, and the chrome from
// the header (and the dark viewport from the dark header), so they are kept as exact fractions.
PaintValue LightSurface();
PaintValue DarkSurface();
PaintValue LightChrome();
PaintValue LightHeader();
PaintValue DarkHeader();
PaintValue LightViewport();
PaintValue DarkViewport();

}
