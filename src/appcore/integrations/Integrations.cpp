// The connector registry.
#include "appcore/integrations/Integrations.h"

#include "appcore/markingsystem/HonestSignConnector.h"
#include "core/services/TamselError.h"

#include <string>

namespace Tamsel {

// Holds the connectors in one list built on the first call and shared from then on, so the
// returned reference stays valid. Find searches it by exact key.
const std::vector<std::shared_ptr<IntegrationConnector>>& Integrations::Registered()
{
    static const std::vector<std::shared_ptr<IntegrationConnector>> registered {
        std::make_shared<HonestSignConnector>(),
    };
    return registered;
}

std::shared_ptr<IntegrationConnector> Integrations::Find(std::string_view key)
{
    // Keys of extra accounts skip the search and throw like unknown ones.
    if (key.find('~') == std::string_view::npos) {
        for (const auto& connector : Registered()) {
            if (connector->Key() == key) {
                return connector;
            }
        }
    }
    throw InvalidOperationError("no connector for the key " + std::string(key));
}

}
