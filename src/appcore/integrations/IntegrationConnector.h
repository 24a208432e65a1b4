// What every outside service connected with keys the user types answers: its description for the
// connection form, the check of the keys, and the values the form may fill in by itself.
#pragma once

#include "appcore/integrations/IntegrationKeys.h"
#include "appcore/integrations/IntegrationRecords.h"

#include <map>
#include <stop_token>
#include <string>
#include <vector>

namespace Tamsel {

// The operations that talk to a service block: callers run them on a worker. Every failure they
// raise is an IntegrationProblem, or CancelledError when the caller's stop was requested.
class IntegrationConnector {
public:
    using Suggested = std::map<std::string, std::string>;

    virtual ~IntegrationConnector() = default;

    // Lower-case words joined by hyphens, never holding "~".
    virtual std::string Key() const = 0;
    virtual std::string Title() const = 0;
    // One line of what the connection gives.
    virtual std::string Abilities() const = 0;
    // The key fields of the connection form, in display order.
    virtual const std::vector<IntegrationField>& Fields() const = 0;
    // Where in the service's account the keys are made.
    virtual std::string KeyHelp() const = 0;
    virtual std::string KeyDetails() const { return {}; }
    // Verifies the keys with the service.
    virtual IntegrationAccount Check(const IntegrationKeys& keys, std::stop_token stop) = 0;
    virtual bool HasShipments() const { return true; }
    // Field key to a value the form may fill in by itself.
    virtual Suggested Suggestions(std::stop_token stop);

    // "Заполните: " and the titles of the free-text fields left empty (a value of spaces is empty),
    // joined by ", ", then "."; "" when none is.
    std::string Missing(const IntegrationKeys& keys) const;
    // IntegrationProblem with Missing when it is not "".
    void RequireKeys(const IntegrationKeys& keys) const;
};

}
