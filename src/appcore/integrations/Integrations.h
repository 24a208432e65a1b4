// The registry of connectors: one long-lived connector per service, and the connector a
// connection key names. The marketplaces join the marking system here as they are built.
#pragma once

#include "appcore/integrations/IntegrationConnector.h"

#include <memory>
#include <string_view>
#include <vector>

namespace Tamsel {

class Integrations {
public:
    Integrations() = delete;

    // Made together on first use, in registry order, and kept for the process; any thread may read.
    static const std::vector<std::shared_ptr<IntegrationConnector>>& Registered();

    // The registered connector of a service key (the same one on every call). InvalidOperationError
    // for a key whose service part names none; extra-account keys ("~") are not served yet.
    static std::shared_ptr<IntegrationConnector> Find(std::string_view key);
};

}
