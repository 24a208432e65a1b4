// The number text of digested scene rows: the shortest form that reads back at the value's own precision.
#pragma once

#include <string>

namespace Orvane::Rendering {

// The fewest significant digits that read back to exactly this value. With the value written as
// 0.d1…dn × 10^e, it is positional while −3 ≤ e ≤ max(n, 17) for a double (max(n, 9) for a float),
// otherwise d1.d2…dnE±xx with the exponent e − 1 in at least two digits ("1E-05", "1E+17").
// Negative values, negative zero included, take a leading "-". Fails with "RENDER_NUMBER_RANGE"
// (empty field) for NaN and infinities.
void AppendRoundTripNumber(std::string& out, double value);
void AppendRoundTripNumber(std::string& out, float value);

}
