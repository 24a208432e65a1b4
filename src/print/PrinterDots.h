// Millimetres on a label printer become whole printer dots.
#pragma once

#include <cstdint>

namespace Orvane::Print {

// mm × dpi ÷ 25.4 (multiplication first), rounded half away from zero, saturating at the 32-bit
// limits; NaN gives 0.
std::int32_t DotsFromMm(double mm, std::int32_t dpi);

}
