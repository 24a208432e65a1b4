// What became of a raw job the spooler was given under a job id, judged from the spooler's jobs of
// that id.
#pragma once

#include "platform/spooler/SpoolerJob.h"

#include <span>

namespace Tamsel {

// How the raw job of this id fared. Accepted: handed over whole and not cancelled. NotAccepted: the
// spooler holds no such job, or only cancelled/aborted ones, or an unfinished one, which is cancelled
// here so that it can never print later. Unknown: the spooler could not be asked.
enum class SpoolerJobFate { Accepted, NotAccepted, Unknown };

// Not handed over whole and not ended: the spooler waits for the rest, and may print it by itself later.
bool Unfinished(const Orvane::Platform::SpoolerJob& job);

// The fate by the jobs of one id once the unfinished ones were cancelled; Unknown while one is left.
SpoolerJobFate FateOf(std::span<const Orvane::Platform::SpoolerJob> jobs);

}
