// The serving side of the print verb: every waiting or taken request of the automation folder
// printed and answered with its result file.
#pragma once

#include "appcore/autoprint/AutoPrintResult.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Tamsel::AutomationRequests {

// Prints one request: label, data, printer, copies, job id.
using PrintFile = std::function<AutoPrintResult(const std::string& label, const std::string& data,
    const std::string& printer, std::int32_t copies, const std::optional<std::string>& jobId)>;

// One pass, requests one after another. A request is taken before it is read; once taken it is
// always answered, on this pass or, when its answer could not be written, on a later one.
void Serve(const PrintFile& print);

// The result file's text: {"code":…,"message":…,"labels":…}, compact, without a message when none.
std::string ResultText(const AutoPrintResult& result);

}
