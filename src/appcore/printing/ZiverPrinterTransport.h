// The way finished printer command bytes reach a printer queue as one raw job.
#pragma once

#include "appcore/printing/ZiverPrinterBinding.h"

#include <span>
#include <string>

namespace Tamsel {

// One instance per dispatcher. Only the dispatcher calls it, after the job's approval was checked.
class ZiverPrinterTransport {
public:
    virtual ~ZiverPrinterTransport() = default;

    // Returns when the queue took the whole stream, kept under the job's id where the queue can keep
    // it (see SpoolerRawTransport::Fate). Fails with SubmissionTimeoutError when the wait
    // gave up (the work then lingers in ZiverPrinterTransports), with Orvane::Platform::SpoolerError when a
    // spooler call failed, and with PRINTER_BINDING when the binding is not valid.
    virtual void Submit(
        const ZiverPrinterBinding& binding, const std::string& jobId, std::span<const unsigned char> bytes) = 0;
};

}
