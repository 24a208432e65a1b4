// The route's view of the process-wide printer catalog.
#include "appcore/route/CatalogPrinters.h"

#include "appcore/printers/PrinterCatalog.h"
#include "appcore/printers/PrinterLink.h"

namespace Tamsel {

// Answers a route's questions by forwarding them to the static functions of PrinterCatalog and
// PrinterLink, holding no state of its own.
std::vector<Orvane::Print::PrinterDescription> CatalogPrinters::List() const
{
    return PrinterCatalog::List();
}

std::optional<PrinterQueueState> CatalogPrinters::QueueState(const std::string& queue) const
{
    const PrinterQueueStates states = PrinterCatalog::States();
    const auto found = states.find(queue);
    if (found == states.end()) {
        // ZiverPrinterRoute::LinkProblem does not take this empty answer for a lost printer.
        return std::nullopt;
    }
    return found->second;
}

std::optional<int> CatalogPrinters::Probe(const std::string& host, std::int32_t port) const
{
    return PrinterLink::Connect(host, port);
}

}
