// The texts the colour popup shows of a colour: its code ("#2E7AF2", "#2E7AF280") and percentages.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

// "#" and the upper-case hexadecimal bytes of red, green and blue, and of alpha only when it is
// below 1 (so any translucent colour has 8 digits, even one whose alpha byte rounds to FF). The
// colour is red, green, blue and optionally alpha (opaque when missing), finite fractions 0..1; each
// byte is the fraction times 255 rounded half to even.
std::string ColorCode(std::span<const double> color);

// Red, green, blue and alpha from a code: white space at the ends and every leading "#" dropped,
// then exactly 6 or 8 hexadecimal digits of either case (6 digits are opaque). Anything else: none.
std::optional<std::vector<double>> ParseColorCode(std::string_view text);

// The fraction as a whole percentage, half to even, in the program's culture: "50 %".
std::string Percent(double fraction);

}
