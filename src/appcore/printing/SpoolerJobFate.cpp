// What became of a raw job, from the states of the spooler's jobs of its id.
#include "appcore/printing/SpoolerJobFate.h"

#include <algorithm>

namespace Tamsel {
namespace {

using Orvane::Platform::SpoolerJob;
using Orvane::Platform::SpoolerJobState;

bool Ended(SpoolerJobState state)
{
    return state == SpoolerJobState::Completed || state == SpoolerJobState::Cancelled || state == SpoolerJobState::Aborted;
}

bool CountsAsAccepted(const SpoolerJob& job)
{
    if (job.State == SpoolerJobState::Cancelled || job.State == SpoolerJobState::Aborted) {
        // Cut off once it had gone to the printer, its labels may be printed: sending them again could print them twice.
        return job.ReachedProcessing;
    }
    return job.Closed;
}

}

bool Unfinished(const SpoolerJob& job)
{
    return !job.Closed && !Ended(job.State);
}

SpoolerJobFate FateOf(std::span<const SpoolerJob> jobs)
{
    if (std::ranges::any_of(jobs, Unfinished)) {
        return SpoolerJobFate::Unknown;
    }
    return std::ranges::any_of(jobs, CountsAsAccepted) ? SpoolerJobFate::Accepted : SpoolerJobFate::NotAccepted;
}

}
