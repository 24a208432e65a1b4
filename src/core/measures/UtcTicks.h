// Instants as 100-nanosecond ticks since 0001-01-01 UTC, the unit the program's records and stamps
// carry.
#pragma once

#include <chrono>
#include <cstdint>

namespace Orvane::Core {

// Whole ticks; a fraction of a tick is cut off.
std::int64_t UtcTicks(std::chrono::system_clock::time_point instant);

}
