// The cell index written as the key of a placement.
#pragma once

#include <cstdint>
#include <string_view>

namespace Orvane::Print::PlacementKey {

// The key as a 32-bit integer: surrounding white space (tab to carriage return, space) and one
// leading sign allowed, ASCII digits only. Anything else fails with std::invalid_argument, a value
// beyond 32 bits with std::out_of_range.
std::int32_t Parse(std::string_view key);

}
