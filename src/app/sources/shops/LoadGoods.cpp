// A shop's cards loaded on a worker within the load's time limit on the dispatcher's clock, every
// failure of the load shown over the owner.
#include "sources/shops/ShopSources.h"

#include "appcore/integrations/IntegrationProblem.h"
#include "appcore/integrations/IntegrationSecrets.h"
#include "appcore/sources/shops/MarketplaceAccess.h"
#include "appcore/sources/shops/ShopLoad.h"
#include "appcore/sources/shops/ShopTexts.h"
#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/context/OnWorker.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/dialogs/Dialogs.h"

#include <qcoro/qcorofuture.h>

#include <memory>
#include <stop_token>

namespace Tamsel {

QCoro::Task<std::optional<std::vector<IntegrationProduct>>> ShopSources::LoadGoods(std::string key)
{
    // The lookup comes first: an unknown service fails the caller, not the message.
    std::shared_ptr<MarketConnector> connector = Access().Find(key);
    const std::string title = connector->Title();
    auto limit = std::make_shared<std::stop_source>();
    UiTimer timer = shell_.Context->Styles().Dispatcher().After(ShopLoadLimit, UiPriority::Normal, [limit] { limit->request_stop(); });
    std::optional<std::string> failure;
    std::vector<IntegrationProduct> cards;
    try {
        // Made apart from the await: a lambda inside the await's expression is not kept whole.
        QFuture<std::vector<IntegrationProduct>> loading = OnWorker([connector, key, stop = limit->get_token()] {
            return LoadShopCards(*connector, IntegrationSecrets::Load(key), stop);
        });
        cards = co_await std::move(loading);
    } catch (const IntegrationProblem& problem) {
        failure = problem.what();
    }
    timer.Cancel();
    if (!failure) {
        co_return cards;
    }
    QCoro::Task<> telling = Dialogs::Message(*shell_.Context, shell_.Owner, ShopTexts::LoadFailure(title, *failure),
        std::string("Источники данных"), "Понятно");
    co_await std::move(telling);
    co_return std::nullopt;
}

}
