// Numbers as people type them into a field: either decimal mark, read in the invariant culture.
#pragma once

#include <optional>
#include <string_view>

namespace Orvane::Core::TypedNumbers {

// The text with every "," read as "." as an invariant floating-point number: white space (tab to
// carriage return, and the space) around it, a leading sign, a decimal point and an exponent
// allowed. None for anything else and for a number too large for a double; one too small for a
// double reads as 0, as the invariant culture reads it.
std::optional<double> Read(std::string_view text);

}
