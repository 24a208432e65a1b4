// The way finished printer command bytes reach a printer queue as one raw job.
#pragma once

#include "appcore/printing/ZiverPrinterBinding.h"

#include <span>

namespace Tamsel {

// One instance per dispatcher. Only the dispatcher calls it, after the job's approval was checked.
class ZiverPrinterTransport {
public:
    virtual ~ZiverPrinterTransport() = default;

    // Returns when the queue took the whole stream. Fails with SubmissionTimeoutError when the wait
    // gave up (the work then lingers in ZiverPrinterTransports), with Orvane::Platform::SpoolerError when a
    // spooler call failed, and with PRINTER_BINDING when the binding is not valid.
    virtual void Submit(const ZiverPrinterBinding& binding, std::span<const unsigned char> bytes) = 0;
};

}
