// A shop's cards asked of its connector within the load's time limit, every failure worded for
// the message the load shows after the connector's title.
#pragma once

#include "appcore/integrations/IntegrationKeys.h"
#include "appcore/integrations/IntegrationProduct.h"
#include "appcore/sources/shops/MarketplaceAccess.h"

#include <chrono>
#include <optional>
#include <stop_token>
#include <vector>

namespace Tamsel {

// The caller requests `limit` this long after the start, on the program's clock.
inline constexpr std::chrono::seconds ShopLoadLimit {600};

// Blocks: run on a worker. IntegrationProblem with the texts of ShopTexts when no keys are stored,
// when the limit stopped the request and when the shop has no goods; the connector's own failures
// pass unchanged.
std::vector<IntegrationProduct> LoadShopCards(
    MarketConnector& connector, const std::optional<IntegrationKeys>& keys, std::stop_token limit);

}
