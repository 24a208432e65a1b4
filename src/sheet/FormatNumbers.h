// Number conversions of the format record: whole counts read from doubles, lengths written back.
#pragma once

#include "core/json/JsonFwd.h"

#include <cstdint>

namespace Orvane::SheetComposition {

// Truncates towards zero, saturating at the 32-bit limits; NaN gives 0.
std::int32_t SaturatingInt32(double value);

// A JSON number holding the value: whole values as integers (210, not 210.0), others as fractions.
Core::Json LengthNumber(double value);

}
