// Numbers in the explanations of a reduction: at most a few decimals, trailing zeros dropped.
#pragma once

#include <string>

namespace Orvane::SheetComposition::DecimalText {

// In the user's culture (ru-RU, decimal comma): 0.58 × 100 with two decimals gives "58".
std::string Culture(double value, int maxDecimals);
// In the invariant culture (decimal point), as the pattern "0.###" writes for three decimals.
std::string Invariant(double value, int maxDecimals);

}
