// The parts of the connector contract every connector shares.
#include "appcore/integrations/IntegrationConnector.h"

#include "appcore/integrations/IntegrationProblem.h"

namespace Tamsel {

// Gives connectors an empty default for suggestions and a shared key check: RequireKeys raises as
// an IntegrationProblem the text Missing builds from the connector's own Fields.
IntegrationConnector::Suggested IntegrationConnector::Suggestions(std::stop_token)
{
    return {};
}

std::string IntegrationConnector::Missing(const IntegrationKeys& keys) const
{
    std::string titles;
    for (const IntegrationField& field : Fields()) {
        // A field with Options is passed over even when its value is empty.
        if (!field.Options && keys[field.Key].empty()) {
            titles += (titles.empty() ? "" : ", ") + field.Title;
        }
    }
    return titles.empty() ? std::string() : "Заполните: " + titles + ".";
}

void IntegrationConnector::RequireKeys(const IntegrationKeys& keys) const
{
    if (std::string missing = Missing(keys); !missing.empty()) {
        throw IntegrationProblem(missing);
    }
}

}
