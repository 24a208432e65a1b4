// Opening the order windows for the marking-system connection.
#include "markingsystem/CodeOrdersEntry.h"

#include "appcore/integrations/IntegrationSecrets.h"
#include "appcore/integrations/IntegrationStatusStore.h"
#include "appcore/integrations/Integrations.h"
#include "appcore/markingsystem/HonestSignConnector.h"
#include "documents/paths/Paths.h"
#include "markingsystem/OrderDialog.h"
#include "markingsystem/OrderListWindow.h"
#include "toolkit/context/OnWorker.h"
#include "toolkit/dialogs/Dialogs.h"

#include <qcoro/qcorofuture.h>

namespace Tamsel {
namespace {

// Gathers what the order windows need, the connector, the keys and the service key, and opens
// them. ShowConnectionOrders looks for the service in the stored statuses, offers the connection
// dialog when it is absent, then loads the keys and opens the list. ConnectionLinks gives that
// same dialog two links, which build the connection from the keys the dialog hands them.
bool MarkingConnected()
{
    return IntegrationStatusStore(Paths::At(IntegrationStatusStore::MainFile)).Read().contains(HonestSignConnector::ServiceKey);
}

std::shared_ptr<HonestSignConnector> MarkingConnector()
{
    return std::dynamic_pointer_cast<HonestSignConnector>(Integrations::Find(HonestSignConnector::ServiceKey));
}

}

QCoro::Task<> CodeOrdersEntry::ShowConnectionOrders(UiContext& context, QWidget* owner)
{
    if (!MarkingConnected()) {
        const bool connect = co_await Dialogs::Confirm(context, owner, "honest-orders-connect",
            "«Честный знак» ещё не подключён. Подключите его, чтобы заказывать коды маркировки.", "Подключить", false,
            "Заказы кодов маркировки");
        if (!connect) {
            co_return;
        }
        co_await ConnectionDialog::Connect(context, owner, MarkingConnector(), ConnectionLinks(context));
        // The dialog reports no result, so the stored status is read again; if the service is
        // still absent, the method ends without a message.
        if (!MarkingConnected()) {
            co_return;
        }
    }
    // The status and the keys are stored apart, so a connected service may still have no keys
    // here. That case ends in the message below.
    QFuture<std::optional<IntegrationKeys>> loading = OnWorker([] { return IntegrationSecrets::Load(HonestSignConnector::ServiceKey); });
    const std::optional<IntegrationKeys> keys = co_await loading;
    if (!keys) {
        co_await Dialogs::Message(context, owner, "Ключи «Честного знака» не найдены на этом компьютере. Подключите его заново.",
            std::nullopt, "Понятно");
        co_return;
    }
    // Named first: GCC 12 destroys a braced temporary in a co_await operand twice.
    OrderConnection connection {MarkingConnector(), *keys, std::string(HonestSignConnector::ServiceKey)};
    QCoro::Task<> list = OrderListWindow::ShowList(context, owner, std::move(connection));
    co_await std::move(list);
}

std::vector<ConnectionDialog::Link> CodeOrdersEntry::ConnectionLinks(UiContext& context)
{
    // Captures nothing and looks the connector up when a link is used. The callbacks copy this
    // helper but hold `context` by reference, so the context must outlive the links.
    const auto connection = [](const IntegrationKeys& keys) {
        return OrderConnection {MarkingConnector(), keys, std::string(HonestSignConnector::ServiceKey)};
    };
    return {
        {"integration-connect.order", "Заказать коды",
            [&context, connection](QWidget* window, const IntegrationKeys& keys) {
                return OrderDialog::ShowOrder(context, window, connection(keys), [] {});
            }},
        {"integration-connect.orders", "Заказы кодов",
            [&context, connection](QWidget* window, const IntegrationKeys& keys) {
                return OrderListWindow::ShowList(context, window, connection(keys));
            }},
    };
}

}
