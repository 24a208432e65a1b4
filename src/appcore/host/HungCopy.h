// The running copy's record runtime/profile/instance.json, by which a later start tells a copy that
// does not answer from another process that took its id.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace Tamsel::HungCopy {

inline constexpr std::int32_t RecordLimit = 1024;

// The instant as 100-nanosecond ticks since 0001-01-01 00:00:00 UTC.
std::int64_t UtcTicks(std::chrono::system_clock::time_point instant);

// Writes {"pid":…,"started":…} (this process's id and start time in UtcTicks), compact, through the
// atomic replacement. Failures pass to the caller.
void Record();

// runtime/profile/instance.json.
std::string RecordPath();

// Whether the process the record names is alive and is the one that wrote it (started within a
// second of the recorded time), read without touching the instance lock. A missing or damaged
// record, or a process gone or reused, is false.
bool RecordedCopyRuns();

}
