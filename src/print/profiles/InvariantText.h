// Case rules of the invariant culture for matching printer names.
#pragma once

#include <string>
#include <string_view>

namespace Orvane::Print {

// Simple upper-case mapping of every character, independent of any locale.
std::string InvariantUpper(std::string_view utf8);

}
