// The titles and account names of shop sources, from the connectors and the connection statuses.
#include "appcore/sources/shops/MarketplaceAccess.h"

namespace Tamsel {

std::string MarketplaceAccess::ConnectorTitle(const std::string& key) const
{
    return Find(key)->Title();
}

std::string MarketplaceAccess::ServiceTitle(const std::string& key) const
{
    return Find(key)->BaseTitle();
}

std::optional<std::string> MarketplaceAccess::AccountName(const std::string& key) const
{
    const Statuses statuses = SafeStatuses();
    const auto found = statuses.find(key);
    if (found == statuses.end()) {
        return std::nullopt;
    }
    return found->second.Shop;
}

}
