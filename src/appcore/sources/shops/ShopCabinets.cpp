// The cabinets of a marketplace in pick order.
#include "appcore/sources/shops/ShopCabinets.h"

#include "core/text/Utf16.h"

#include <algorithm>

namespace Tamsel {

// Finds which connections belong to one service and turns them into labelled choices. CabinetKeys
// picks and orders the keys, and CabinetOptions labels a key list in the order it is given.
std::vector<std::string> CabinetKeys(const MarketplaceAccess::Statuses& statuses, std::string_view key)
{
    std::vector<std::string> keys;
    for (const auto& [connection, status] : statuses) {
        // Without a "~" find gives npos and substr takes the whole key, so a plain service key
        // matches itself.
        if (std::string_view(connection).substr(0, connection.find('~')) == key) {
            keys.push_back(connection);
        }
    }
    // Length is compared first because ordinal order alone would put "shop~10" before "shop~9".
    std::ranges::sort(keys, [](const std::string& a, const std::string& b) {
        const std::size_t lengthA = Orvane::Core::Utf16::Length(a);
        const std::size_t lengthB = Orvane::Core::Utf16::Length(b);
        return lengthA != lengthB ? lengthA < lengthB : Orvane::Core::Utf16::CompareOrdinal(a, b) < 0;
    });
    return keys;
}

std::vector<IntegrationOption> CabinetOptions(const MarketplaceAccess& access, const MarketplaceAccess::Statuses& statuses,
    const std::vector<std::string>& keys)
{
    std::vector<IntegrationOption> options;
    for (const std::string& key : keys) {
        const auto status = statuses.find(key);
        // A key missing from the statuses is labelled like one whose shop name is empty.
        const bool named = status != statuses.end() && !status->second.Shop.empty();
        options.emplace_back(key, named ? status->second.Shop : access.ConnectorTitle(key));
    }
    return options;
}

}
