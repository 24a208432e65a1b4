// The print verb's side of the automation folder: its request file written, its result file read.
#pragma once

#include "appcore/autoprint/AutoPrintCommandLine.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace Tamsel::AutoPrintVerbFiles {

// <automation folder>/<request id>.request.json and .result.json.
std::string RequestPath(const std::string& requestId);
std::string ResultPath(const std::string& requestId);

// The request as compact JSON: ziver, data, printer, copies, jobId (the request id when the order
// names none) and at (milliseconds since 1970-01-01 UTC), in that order. The order's paths are
// written as they are: the caller makes them absolute first.
std::string RequestText(const AutoPrintOrder& order, const std::string& requestId,
    std::chrono::system_clock::time_point at);

// Creates the automation folder (the private root with it) and writes the request whole by atomic
// replacement, at most AutomationFolder::FileLimit bytes.
void WriteRequest(const std::string& path, const std::string& text);

// Deletes the results in the automation folder last written more than a day before `now`: those of
// verbs that ended before reading them. An entry that fails is skipped; never throws file failures.
void TidyResults(std::chrono::system_clock::time_point now);

struct Answer {
    std::int32_t Code = 0;
    std::string Text;

    friend bool operator==(const Answer&, const Answer&) = default;
};

// The result's code (3 when the root is no object or has none) and message (empty when absent).
// A text that is not JSON fails with JsonParseError and stays where it is; a parsed file is
// deleted, and then a code that is no 32-bit integer or a message that is no text fails with
// InvalidOperationError.
Answer ReadResult(const std::string& path);

}
