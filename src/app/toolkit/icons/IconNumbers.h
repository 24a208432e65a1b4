// Numbers, number lists and transform lists of icon attributes.
#pragma once

#include "toolkit/icons/IconMatrix.h"

#include <optional>
#include <string_view>
#include <vector>

namespace Tamsel::IconNumbers {

// The largest magnitude an icon may use; larger numbers are refused, so geometry stays finite.
inline constexpr double Limit = 1'000'000;

// A number as written in the invariant culture: white space around it, a sign, a decimal point and
// an exponent, nothing else (no separators, no units). Missing, unreadable, infinite, NaN or above
// Limit fails with "Недопустимое число SVG.".
double Number(std::optional<std::string_view> text);

// The numbers of a list separated by white space, commas or nothing ("1-2" is two); any other
// character fails with "Некорректное число SVG.". An empty list is allowed.
std::vector<double> Numbers(std::string_view text);

// An SVG transform list; missing or blank is the identity. The last function applies to points first.
// Junk between functions fails with "Недопустимое преобразование SVG.", an unknown function or a
// wrong count of numbers with "Неподдерживаемое преобразование SVG.".
IconMatrix Transform(std::optional<std::string_view> text);

}
