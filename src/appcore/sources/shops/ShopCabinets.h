// The connected cabinets of a marketplace a new shop source may come from, as the cabinet pick
// offers them.
#pragma once

#include "appcore/integrations/IntegrationRecords.h"
#include "appcore/sources/shops/MarketplaceAccess.h"

#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

// The connected keys whose part before the first "~" is `key`: shorter keys first, then in ordinal
// order, so the service's own key leads and cabinet 10 follows cabinet 9.
std::vector<std::string> CabinetKeys(const MarketplaceAccess::Statuses& statuses, std::string_view key);

// One (key, label) per key: the shop name of its status, or its connector's title without one.
std::vector<IntegrationOption> CabinetOptions(const MarketplaceAccess& access, const MarketplaceAccess::Statuses& statuses,
    const std::vector<std::string>& keys);

}
