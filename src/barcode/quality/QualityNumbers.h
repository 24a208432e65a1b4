// Numbers inside the Russian texts of the barcode findings.
#pragma once

#include <string>

namespace Orvane::Barcode::QualityNumbers {

// The value in the current culture with `minimum` to `maximum` decimals, as the patterns "0.0"
// (1, 1) and "0.####" (0, 4) write it: first rounded to 15 significant digits, then to `maximum`
// decimals with halves away from zero.
std::string Decimals(double value, int minimum, int maximum);

}
