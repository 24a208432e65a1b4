// Loading a shop's cards through the marketplace access, and the cabinets a new shop source is
// picked from.
#include "ShopCards.h"
#include "appcore/integrations/IntegrationProblem.h"
#include "appcore/sources/shops/ShopCabinets.h"
#include "appcore/sources/shops/ShopLoad.h"
#include "appcore/sources/shops/ShopTexts.h"
#include "rendering/pdf/CancelledError.h"
#include "support/FakeMarketplace.h"

#include <gtest/gtest.h>

#include <thread>

namespace Tamsel {
namespace {

using ShopCards::Card;
using TestSupport::FakeConnector;
using TestSupport::FakeMarketplace;

std::string LoadFailureText(MarketConnector& connector, const std::optional<IntegrationKeys>& keys, std::stop_token limit)
{
    // Only an IntegrationProblem is turned into text. Any other exception leaves this helper and
    // fails the test, and "loaded" matches none of the expected messages, so an unexpected success
    // shows as well.
    try {
        LoadShopCards(connector, keys, limit);
    } catch (const IntegrationProblem& problem) {
        return ShopTexts::LoadFailure(connector.Title(), problem.what());
    }
    return "loaded";
}

TEST(ShopLoad, EachFailureIsWordedAfterTheConnectorsTitle)
{
    FakeMarketplace market;
    const std::shared_ptr<FakeConnector> ozon = market.Connect("ozon", "Мой магазин", "Ozon", "Ozon");
    const IntegrationKeys keys(IntegrationKeys::Values {{"client-id", "1"}});
    std::stop_source limit;

    // Missing keys are nullopt. The same connector with keys gets as far as the next message,
    // where a shop without cards counts as a failure and not as an empty result.
    EXPECT_EQ(LoadFailureText(*ozon, std::nullopt, limit.get_token()), "Ozon: ключ не найден. Подключите магазин заново");
    EXPECT_EQ(LoadFailureText(*ozon, keys, limit.get_token()), "Ozon: в магазине нет товаров.");
    ozon->answer = FakeConnector::Answer::Failure;
    ozon->failure = "Ozon отклонил ключ.";
    // The connector's own wording is kept and only prefixed with its title, so the name can appear
    // twice.
    EXPECT_EQ(LoadFailureText(*ozon, keys, limit.get_token()), "Ozon: Ozon отклонил ключ.");

    ozon->answer = FakeConnector::Answer::Cards;
    ozon->cards = {Card("A", "", "1")};
    EXPECT_EQ(LoadShopCards(*ozon, keys, limit.get_token()), ozon->cards);
    // The keys reach the connector unchanged.
    EXPECT_EQ(ozon->lastKeys, keys);
}

TEST(ShopLoad, TheTimeLimitEndsAConnectorThatNeverAnswers)
{
    FakeMarketplace market;
    const std::shared_ptr<FakeConnector> ozon = market.Connect("ozon", "", "Ozon", "Ozon");
    ozon->answer = FakeConnector::Answer::Never;
    std::stop_source limit;
    // The timer is declared after the stop source and so is joined before that is destroyed, which
    // keeps the captured reference valid. The stop may come before or during the load; the
    // expected message is the same.
    std::jthread timer([&] { limit.request_stop(); });
    // Empty keys are still keys, unlike nullopt, so the load gets past the missing-key message and
    // reaches the connector.
    EXPECT_EQ(LoadFailureText(*ozon, IntegrationKeys(), limit.get_token()),
        "Ozon: загрузка товаров прервана: превышено время ожидания. Повторите попытку позже");
}

TEST(ShopLoad, ACancellationThatIsNotTheLimitsPassesAsIs)
{
    struct Cancelling final : MarketConnector {
        std::string Title() const override { return "Ozon"; }
        std::string BaseTitle() const override { return "Ozon"; }
        // It cancels at once, though nobody has asked it to stop.
        std::vector<IntegrationProduct> Products(const IntegrationKeys&, std::stop_token) override { throw CancelledError(); }
    } connector;
    // A default stop token can never report a stop, so the cancellation can't be the time limit's.
    // It must pass through as it is and not be worded as a timeout.
    EXPECT_THROW(LoadShopCards(connector, IntegrationKeys(), std::stop_token()), CancelledError);
}

TEST(ShopCabinets, TheServicesOwnKeyComesFirstThenCabinetsByLength)
{
    FakeMarketplace market;
    // The cabinets are connected out of order, and "ozonx" shares the prefix without the "~", so
    // neither connection order nor a plain prefix match would give the right list.
    market.Connect("ozon~10", "Десятый", "Ozon · Десятый", "Ozon");
    market.Connect("ozon~2", "", "Ozon · 2", "Ozon");
    market.Connect("ozon~9", "Девятый", "Ozon · Девятый", "Ozon");
    market.Connect("ozon", "Основной", "Ozon", "Ozon");
    market.Connect("ozonx", "Не тот", "Ozonx", "Ozonx");
    market.Connect("wildberries", "WB", "Wildberries", "Wildberries");
    const auto statuses = market.SafeStatuses();
    const std::vector<std::string> keys = CabinetKeys(statuses, "ozon");
    // Shorter keys go first and equal lengths are ordered by text, which puts the numbers in
    // numeric order: plain text order would place "ozon~10" before "ozon~2".
    EXPECT_EQ(keys, (std::vector<std::string> {"ozon", "ozon~2", "ozon~9", "ozon~10"}));
    // The option shows the user's name for the cabinet. "ozon~2" has an empty one, so the
    // connector's title stands in.
    EXPECT_EQ(CabinetOptions(market, statuses, keys), (std::vector<IntegrationOption> {
                                                          {"ozon", "Основной"}, {"ozon~2", "Ozon · 2"},
                                                          {"ozon~9", "Девятый"}, {"ozon~10", "Десятый"}}));

    FakeMarketplace extraOnly;
    extraOnly.Connect("ozon~2", "Второй", "Ozon · Второй", "Ozon");
    const auto extraStatuses = extraOnly.SafeStatuses();
    // The service's own key is not added when it isn't connected; only keys found in the statuses
    // are given.
    EXPECT_EQ(CabinetKeys(extraStatuses, "ozon"), (std::vector<std::string> {"ozon~2"}));
    EXPECT_FALSE(extraStatuses.contains("ozon"));
    EXPECT_TRUE(CabinetKeys(extraStatuses, "wildberries").empty());
}

TEST(MarketplaceAccess, TitlesComeFromTheConnectorsAndTheStatuses)
{
    FakeMarketplace market;
    market.Connect("ozon~2", "ООО Второй", "Ozon · ООО Второй", "Ozon");
    market.Connect("ozon", "Магазин 123", "Ozon", "Ozon");
    EXPECT_EQ(market.MarketTitle("ozon~2"), "Ozon · ООО Второй");
    EXPECT_EQ(market.MarketTitle("ozon"), "Ozon");
    // An unknown service has no account name, which is an ordinary answer, whereas asking for its
    // connector below throws.
    EXPECT_EQ(market.AccountName("wildberries"), std::nullopt);
    EXPECT_EQ(market.Loads("ozon"), (IntegrationLoads {.Products = true, .Shipments = true}));
    EXPECT_THROW(market.Find("wildberries"), InvalidOperationError);
}

}
}
