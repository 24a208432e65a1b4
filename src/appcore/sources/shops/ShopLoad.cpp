// Loading a shop's cards within the time limit.
#include "appcore/sources/shops/ShopLoad.h"

#include "appcore/integrations/IntegrationProblem.h"
#include "appcore/sources/shops/ShopTexts.h"
#include "rendering/pdf/CancelledError.h"

namespace Tamsel {

// Asks the connector for a shop's cards and turns missing keys, a passed time limit and an empty
// shop into an IntegrationProblem. A list that is returned therefore has at least one card.
std::vector<IntegrationProduct> LoadShopCards(
    MarketConnector& connector, const std::optional<IntegrationKeys>& keys, std::stop_token limit)
{
    if (!keys) {
        throw IntegrationProblem(std::string(ShopTexts::NoKeys));
    }
    std::vector<IntegrationProduct> cards;
    try {
        cards = connector.Products(*keys, limit);
    } catch (const CancelledError&) {
        // A cancellation counts as a time-out only if this limit was requested; one with another
        // cause goes on unchanged.
        if (!limit.stop_requested()) {
            throw;
        }
        // The caught exception is handed over along with the message, so the cause is not lost.
        throw IntegrationProblem(std::string(ShopTexts::TimedOut), std::current_exception());
    }
    if (cards.empty()) {
        throw IntegrationProblem(std::string(ShopTexts::NoGoods));
    }
    return cards;
}

}
