// The inputs and the result of the command flow that sends a whole print to a label printer in batches.
#pragma once

#include "appcore/route/ZiverPrintProblem.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

struct ZiverPrintCommandsRequest {
    using Bytes = std::vector<unsigned char>;

    // The job identifier of the batch of the shown labels first..last: a resumed print asks the
    // spooler for its batches by these.
    static std::string JobId(std::string_view prefix, std::string_view runId, std::int64_t first, std::int64_t last);

    // Labels to print; none below 1.
    std::int32_t Total = 0;
    // The command bytes of label `index` (0-based); `firstOfBatch` asks for the printer's setup lines.
    std::function<Bytes(std::int32_t index, bool firstOfBatch)> Label;
    // Given when all labels are identical: the bytes of `count` labels from `start` as one bitmap
    // with a copies count. Batches then hold up to 9,999 labels instead of 500.
    std::function<Bytes(std::int32_t start, std::int32_t count)> Batch;
    std::stop_token Stop;
    // The labels handed to the queue so far, after every batch.
    std::function<void(std::int32_t handed)> Progress;
    // Blocks the calling thread; a plain sleep when not given.
    std::function<void(std::chrono::system_clock::duration)> Sleep;
    // Starts every job identifier.
    std::string JobPrefix;
    // Follows the prefix in every job identifier; a new random one when empty. A resumed print
    // gives the same one, so that its batches keep identifiers the spooler can be asked about.
    std::string RunId;
    // Called just before the batch of labels up to `end` (counted from this flow's first label) is
    // handed to the dispatcher; a failure ends the flow with it, before anything is sent.
    std::function<void(std::int32_t end)> Attempt;
    // The shown numbers (offset included, 1-based) of the first and last label of the batch about to go.
    std::function<void(std::int64_t first, std::int64_t last)> Status;
    // Added to every label number the user sees: labels printed before this flow.
    std::int32_t Offset = 0;
    // A problem (PrinterLost) when the printer cannot be reached; run before every batch and after every pause.
    std::function<std::optional<ZiverPrintProblem>()> LinkCheck;
};

struct ZiverPrintCommandsResult {
    // Absent when every label was handed over.
    std::optional<ZiverPrintProblem> Problem;
    // Counted from this flow's first label.
    std::int32_t Handed = 0;

    friend bool operator==(const ZiverPrintCommandsResult&, const ZiverPrintCommandsResult&) = default;
};

}
