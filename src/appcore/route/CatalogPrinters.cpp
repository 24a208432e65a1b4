#include "appcore/route/CatalogPrinters.h"

#include "appcore/printers/PrinterCatalog.h"

namespace Tamsel {

std::vector<Orvane::Print::PrinterDescription> CatalogPrinters::List() const
{
    return PrinterCatalog::List();
}

std::optional<std::string> CatalogPrinters::QueueReasons(const std::string& queue) const
{
    const PrinterQueueStates states = PrinterCatalog::States();
    const auto found = states.find(queue);
    if (found == states.end()) {
        return std::nullopt;
    }
    return found->second.Reasons;
}

}
