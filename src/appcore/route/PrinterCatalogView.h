// What a label-printer route reads of the printer catalog: the printers the spooler reports and
// the reasons of one queue's state.
#pragma once

#include "print/profiles/PrinterDescription.h"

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
    // The reason words of the queue's state ("offline" among them when the printer is off line);
    // none when the spooler reports no state for the queue.
    virtual std::optional<std::string> QueueReasons(const std::string& queue) const = 0;
};

}
