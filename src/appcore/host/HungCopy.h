// The running copy's record runtime/profile/instance.json, by which a later start tells a copy that
// does not answer from another process that took its id.
#pragma once

#include <chrono>
#include <cstdint>

namespace Tamsel::HungCopy {

inline constexpr std::int32_t RecordLimit = 1024;

// The instant as 100-nanosecond ticks since 0001-01-01 00:00:00 UTC.
std::int64_t UtcTicks(std::chrono::system_clock::time_point instant);

// Writes {"pid":…,"started":…} (this process's id and start time in UtcTicks), compact, through the
// atomic replacement. Failures pass to the caller.
void Record();

}
