// The route's view of the process-wide printer catalog, probing print ports with the link check's
// connect and its 2 s limit.
#pragma once

#include "appcore/route/PrinterCatalogView.h"

namespace Tamsel {

class CatalogPrinters final : public PrinterCatalogView {
public:
    std::vector<Orvane::Print::PrinterDescription> List() const override;
    std::optional<PrinterQueueState> QueueState(const std::string& queue) const override;
    std::optional<int> Probe(const std::string& host, std::int32_t port) const override;
};

}
