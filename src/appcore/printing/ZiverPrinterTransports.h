// The transports of raw label jobs and the registry of raw submissions that outlived their wait,
// one entry per queue, one registry per set of program services.
#pragma once

#include "appcore/printing/PendingSubmission.h"

#include <memory>
#include <optional>
#include <string>

namespace Tamsel {

class SpoolerRawTransport;

// Queue names are compared ordinally, ignoring case. Safe from any thread.
class ZiverPrinterTransports {
public:
    ZiverPrinterTransports() = delete;

    // A new transport over the system's spooler (CUPS), one per dispatcher.
    static std::shared_ptr<SpoolerRawTransport> Create();

    // Called by a transport whose wait gave up while the work goes on. An unfinished entry of the
    // same queue is combined with the new submission, so both must finish before the queue is free.
    static void Linger(const std::string& queue, const PendingSubmission& submission);

    // Removes the queue's entry in any case; returns it only when it has not finished.
    static std::optional<PendingSubmission> TakeLingering(const std::string& queue);
};

}
