// The tally of labels handed to label printers over the several direct runs of one caller's flow.
#pragma once

#include "appcore/route/ZiverPrintProblem.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Tamsel {

// Carried by the caller's flow and handed to each run; updated only after a run has finished, by
// the flow that waited for it, so it needs no lock.
struct DirectPrintHanded {
    // Receives the running total of labels handed, from the run's background task.
    std::function<void(std::int32_t total)> Listener;
    // Labels handed to the printer queue over all runs.
    std::int32_t Sent = 0;
    // Some run ended because a batch could not be handed over and its delivery is unknown.
    bool Unknown = false;
    // At least one run has added its result.
    bool Reported = false;

    // Unknown is never cleared by a later run.
    void Add(std::int32_t labels, const std::optional<ZiverPrintProblem>& problem);
    bool MayHaveReached() const noexcept { return Sent > 0 || Unknown; }
};

}
