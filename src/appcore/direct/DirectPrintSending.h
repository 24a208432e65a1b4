// The part of a direct print run below the user interface: the queue's gate, the command flow,
// releasing the gate after a lingering spooler call, the tally and withdrawing jobs of a lost printer.
#pragma once

#include "appcore/direct/DirectPrintGate.h"
#include "appcore/direct/DirectPrintHanded.h"
#include "appcore/printing/PendingSubmission.h"
#include "appcore/printing/PrintJournal.h"
#include "appcore/printing/SpoolerRawTransport.h"
#include "appcore/route/PrinterCatalogView.h"
#include "appcore/route/ZiverPrintCommands.h"
#include "appcore/route/ZiverPrinterRoute.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

namespace Tamsel {

// Made with designated initializers: the route has no default.
struct DirectPrintRequest {
    ZiverPrinterRoute Route;
    // The flow's inputs; LinkCheck and Progress are set by the run, and Sleep, when not given, by a
    // sleep that a stop request cuts short (tests give one that moves their clock).
    ZiverPrintCommandsRequest Commands = {};
    // The caller's progress: labels handed by this run plus Commands.Offset.
    std::function<void(std::int32_t shown)> Progress = {};
    // The caller flow's tally, or none.
    DirectPrintHanded* Tally = nullptr;
    // Required: the spooler transport of this run, also used to withdraw its jobs.
    std::shared_ptr<SpoolerRawTransport> Transport = {};
    // Where outcomes are journalled; none journals nothing.
    std::optional<PrintJournal> Journal = {};
    // Required: the printer list the link check reads.
    std::shared_ptr<const PrinterCatalogView> Catalog = {};
};

struct DirectPrintSent {
    ZiverPrintCommandsResult Result;
    // The flow ended because the printer was lost.
    bool Lost = false;
    // No job of the run is left in the printer queue; true unless a withdrawal said otherwise.
    bool NothingLeft = true;
    // How long to watch the printer after a run that handed labels without a problem.
    std::optional<std::chrono::system_clock::duration> Watch;
};

class DirectPrintSending {
public:
    static constexpr std::int32_t DistinctBatch = 500;
    static constexpr std::int32_t IdenticalBatch = 9999;

    // Blocks the calling thread (a worker, never the UI thread: the scene functions post to it).
    // Throws CancelledError when the stop came while waiting for the gate (nothing sent, no gate
    // taken); the flow's own failures propagate after the gate's release was arranged.
    static DirectPrintSent Send(DirectPrintRequest request);

    // The size of a run's last batch.
    static std::int32_t LastBatch(std::int32_t handed, std::int32_t batchSize);
    // Releases the gate now without a pending submission, else once it has finished (on a worker thread).
    static void ReleaseAfter(const std::optional<PendingSubmission>& pending, std::shared_ptr<DirectPrintGate> gate);
    // 1.3 times the printer's time for the last batch, to the clock's tick.
    static std::chrono::system_clock::duration WatchTime(
        const ZiverPrinterRoute& route, std::int32_t handed, std::int32_t batchSize);
};

}
