// What a label-printer route reads of the printer catalog: the printers the spooler reports, one
// queue's state, and whether a network printer's print port takes a connection now.
#pragma once

#include "appcore/printers/PrinterQueueState.h"
#include "print/profiles/PrinterDescription.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

// Implemented over the process-wide printer catalog; tests give their own lists. Called from the
// print worker, so implementations must be safe from any thread.
class PrinterCatalogView {
public:
    virtual ~PrinterCatalogView() = default;

    // The current printer list, in the spooler's order.
    virtual std::vector<Orvane::Print::PrinterDescription> List() const = 0;
    // The queue's state; none when the spooler reports no state for the queue.
    virtual std::optional<PrinterQueueState> QueueState(const std::string& queue) const = 0;
    // Nothing when a TCP connection to the host's port was made, else the socket error number
    // (as PrinterLink::Connect gives it). Blocks for at most its limit.
    virtual std::optional<int> Probe(const std::string& host, std::int32_t port) const = 0;
};

}
