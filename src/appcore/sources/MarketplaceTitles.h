// What the names of shop sources need of the marketplace integrations: the connectors' titles and
// the account names their connection statuses give; and the names built from them.
#pragma once

#include "appcore/sources/MarketRecord.h"

#include <optional>
#include <string>

namespace Tamsel {

class MarketplaceTitles {
public:
    virtual ~MarketplaceTitles() = default;

    // The title of the connector of the integration key; an extra account's includes its name
    // after " · ".
    virtual std::string ConnectorTitle(const std::string& key) const = 0;
    // The title of the service's own connector (the marketplace's name).
    virtual std::string ServiceTitle(const std::string& key) const = 0;
    // The shop name the key's connection status gives, as it is; none without one.
    virtual std::optional<std::string> AccountName(const std::string& key) const = 0;

    // The account name trimmed, when it is neither empty nor a placeholder ("Магазин …",
    // "Песочница…").
    std::optional<std::string> UsableAccountName(const std::string& key) const;
    // The user's name for the source, else the usable account name, else the connector's title.
    std::string ShopName(const std::optional<std::string>& ownName, const MarketInfo& market) const;
    // The service's title, with " · " and the usable account name when there is one.
    std::string MarketTitle(const std::string& key) const;

protected:
    MarketplaceTitles() = default;
    MarketplaceTitles(const MarketplaceTitles&) = default;
    MarketplaceTitles& operator=(const MarketplaceTitles&) = default;
};

}
