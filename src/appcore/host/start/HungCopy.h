// The running copy's record runtime/profile/instance.json, by which a later start tells a copy that
// does not answer from another process that took its id, and what the hung-copy window does with it.
#pragma once

#include "platform/processes/ProcessHandle.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel::HungCopy {

inline constexpr std::int32_t RecordLimit = 1024;

// Writes {"pid":…,"started":…} (this process's id and its start in ticks since year 1), compact,
// through the atomic replacement. Failures pass to the caller.
void Record();

// runtime/profile/instance.json.
std::string RecordPath();

// Whether the process the record names is alive and is the one that wrote it (started within a
// second of the recorded time), read without touching the instance lock. A missing or damaged
// record, or a process gone or reused, is false.
bool RecordedCopyRuns();

// The copy the record names, held so that ending it can never reach a process that took its id
// later: only a process with this program's name whose start lies within a second of the recorded
// one. None for a missing, oversized or damaged record, this process's own id, a process gone, or
// one of another name or start.
std::optional<Orvane::Platform::ProcessHandle> Running();

// Ends the copy (that process alone) and waits up to the limit: whether it has ended. A refusal
// to end it gives false once the wait runs out.
bool End(Orvane::Platform::ProcessHandle& copy, std::chrono::milliseconds limit = std::chrono::seconds(10));

// Starts this program again, detached, with the arguments each passed as is; a failure to start
// it is dropped (the caller closes its window either way).
void StartAgain(const std::vector<std::string>& arguments);

// The local time "HH:mm" of the newest file at any depth under runtime/profile/sessions; none
// without such a file or when the folder cannot be read.
std::optional<std::string> LastAutosave();
// The same for another sessions folder (a window's own profile).
std::optional<std::string> LastAutosave(const std::string& sessions);

// The question of the hung-copy window, with the autosave sentence when a time is given.
std::string QuestionText(const std::optional<std::string>& autosaved);

}
