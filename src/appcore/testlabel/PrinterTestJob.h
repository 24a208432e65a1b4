// One test label as a raw job: its bytes, the queue it goes to and its own one-time approval.
#pragma once

#include "appcore/printing/ZiverPrintApproval.h"
#include "appcore/printing/ZiverPrintJob.h"
#include "appcore/printing/ZiverPrinterBinding.h"
#include "print/ZiverPrinterProfile.h"

#include <string>

namespace Tamsel {

struct PrinterTestJob {
    ZiverPrintJob Job;
    ZiverPrinterBinding Binding;
    ZiverPrintApproval Approval;

    // Every test job id begins with this; the journal tells test labels by it.
    static constexpr const char* IdPrefix = "test-";

    // The test label's commands for the profile, as one copy under a new job id, approved for
    // exactly those bytes on the queue. Fails as PrinterTestZiver::Commands does.
    static PrinterTestJob Make(const Orvane::Print::ZiverPrinterProfile& profile, const std::string& queue);
    // "test-" and the first 12 hexadecimal digits of a new GUID: 17 characters.
    static std::string NewId();
};

}
