// What the shop sources need of the marketplace integrations: the connection statuses, the load
// flags of a connection and, per connection key, a connector that gives the shop's product cards.
// The integrations implement it with their registry and status store; tests give a fake.
#pragma once

#include "appcore/integrations/IntegrationKeys.h"
#include "appcore/integrations/IntegrationProduct.h"
#include "appcore/integrations/IntegrationStatusStore.h"
#include "appcore/sources/MarketplaceTitles.h"

#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace Tamsel {

// The connector of one connection key.
class MarketConnector {
public:
    virtual ~MarketConnector() = default;

    // The connection's title: an extra cabinet's is the service's title, " · " and its shop name.
    virtual std::string Title() const = 0;
    // The title of the service's own connector behind an extra cabinet's (the marketplace's name).
    virtual std::string BaseTitle() const = 0;
    // The shop's cards in the service's order. Blocks: run on a worker. Fails with an
    // IntegrationProblem, or CancelledError once the stop is requested.
    virtual std::vector<IntegrationProduct> Products(const IntegrationKeys& keys, std::stop_token stop) = 0;

protected:
    MarketConnector() = default;
    MarketConnector(const MarketConnector&) = default;
    MarketConnector& operator=(const MarketConnector&) = default;
};

// Both on when the connection keeps no flags.
struct IntegrationLoads {
    bool Products = true;
    bool Shipments = true;

    friend bool operator==(const IntegrationLoads&, const IntegrationLoads&) = default;
};

class MarketplaceAccess : public MarketplaceTitles {
public:
    using Statuses = IntegrationStatusStore::Statuses;

    // The statuses with the extra cabinets merged in; empty when they cannot be read. A key present
    // counts as connected.
    virtual Statuses SafeStatuses() const = 0;
    virtual IntegrationLoads Loads(const std::string& key) const = 0;
    // The connector of the key's service (a cabinet's for a "~" key); InvalidOperationError for an
    // unknown service.
    virtual std::shared_ptr<MarketConnector> Find(const std::string& key) const = 0;

    std::string ConnectorTitle(const std::string& key) const final;
    std::string ServiceTitle(const std::string& key) const final;
    std::optional<std::string> AccountName(const std::string& key) const final;
};

}
