// The route's view of the process-wide printer catalog.
#pragma once

#include "appcore/route/PrinterCatalogView.h"

namespace Tamsel {

class CatalogPrinters final : public PrinterCatalogView {
public:
    std::vector<Orvane::Print::PrinterDescription> List() const override;
    std::optional<std::string> QueueReasons(const std::string& queue) const override;
};

}
