// Shared completions of printer submissions, combined by keeping every unfinished part.
#include "appcore/printing/PendingSubmission.h"

#include <chrono>
#include <stdexcept>
#include <utility>

namespace Tamsel {
namespace {

// Combines shared futures as one flat list: Both copies the unfinished parts of its two sources,
// Finished polls the parts without blocking, and Wait blocks on them in turn. An empty list, which
// Both gives when nothing was left running, counts as finished.
bool Ready(const std::shared_future<void>& part)
{
    return part.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}

PendingSubmission::PendingSubmission(std::shared_future<void> work)
{
    // Waiting on a future without shared state is undefined, so refusing it here keeps every later
    // poll and wait valid.
    if (!work.valid()) {
        throw std::invalid_argument("work");
    }
    parts_.push_back(std::move(work));
}

PendingSubmission PendingSubmission::Both(const PendingSubmission& first, const PendingSubmission& second)
{
    PendingSubmission combined;
    for (const PendingSubmission* source : {&first, &second}) {
        for (const std::shared_future<void>& part : source->parts_) {
            // Parts already done can never hold the queue back again.
            if (!Ready(part)) {
                combined.parts_.push_back(part);
            }
        }
    }
    return combined;
}

bool PendingSubmission::Finished() const
{
    for (const std::shared_future<void>& part : parts_) {
        if (!Ready(part)) {
            return false;
        }
    }
    return true;
}

void PendingSubmission::Wait() const
{
    for (const std::shared_future<void>& part : parts_) {
        part.wait();
    }
}

}
