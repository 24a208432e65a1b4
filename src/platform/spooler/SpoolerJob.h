// One job of a queue as the spooler reports it when asked for the jobs of an identity.
#pragma once

namespace Orvane::Platform {

enum class SpoolerJobState { Pending, Held, Processing, Stopped, Completed, Cancelled, Aborted };

struct SpoolerJob {
    // The spooler's id, as StartJob returned it.
    int Id = 0;
    // Handed over whole: its document arrived and the job no longer waits for its creator (EndJob
    // came, or the spooler took the job as closed by itself).
    bool Closed = false;
    SpoolerJobState State = SpoolerJobState::Pending;
    // The spooler began sending it to the device at some time, so some of it may have printed even
    // when it was cancelled or aborted later.
    bool ReachedProcessing = false;

    bool operator==(const SpoolerJob&) const = default;
};

}
