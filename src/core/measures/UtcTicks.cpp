// Instants as 100-nanosecond ticks since 0001-01-01 UTC.
#include "core/measures/UtcTicks.h"

namespace Orvane::Core {

namespace {

// Ticks from 0001-01-01 to 1970-01-01: 719,162 days × 864,000,000,000 ticks.
constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;

using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

}

std::int64_t UtcTicks(std::chrono::system_clock::time_point instant)
{
    return UnixEpochTicks + std::chrono::duration_cast<Ticks>(instant.time_since_epoch()).count();
}

}
