// The orders' work on a worker and the retry question.
#include "markingsystem/OrderWork.h"

#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/integrations/IntegrationProblem.h"
#include "appcore/markingsystem/HonestSignConnector.h"
#include "codes/ProgramCodeStore.h"
#include "core/services/TamselError.h"
#include "platform/IoError.h"
#include "rendering/pdf/CancelledError.h"
#include "toolkit/context/OnWorker.h"
#include "toolkit/dialogs/Dialogs.h"

#include <qcoro/qcorofuture.h>

namespace Tamsel {

using CodeOrders::HonestOrders;

// Sorts a failure by rethrowing it and matching its type. `unknown` is written only for
// OrderUnknown; for the other types it keeps whatever the caller had in it, so it should be read
// together with the result.
OrderFailureKind KindOf(const std::exception_ptr& failure, std::optional<HonestOrders::Order>& unknown)
{
    try {
        std::rethrow_exception(failure);
    } catch (const HonestOrders::OrderUnknown& refused) {
        unknown = refused.Order();
        return OrderFailureKind::Retry;
    } catch (const CancelledError&) {
        return OrderFailureKind::Cancelled;
    } catch (const IntegrationProblem&) {
        return OrderFailureKind::Retry;
    } catch (const Orvane::Platform::IoError&) {
        return OrderFailureKind::Retry;
    } catch (const InvalidDataError&) {
        return OrderFailureKind::Retry;
    } catch (...) {
        // Anything unlisted lands here, so a new exception type gets no retry question until it
        // has a handler above.
        return OrderFailureKind::Other;
    }
}

// `connection` is read only before the await: the worker gets its own copies, and the copied
// shared pointers keep the connector and the given store alive until the update ends.
QCoro::Task<HonestOrders::Order> UpdateOrder(const OrderConnection& connection, HonestOrders::Order order, std::stop_token stop)
{
    QFuture<HonestOrders::Order> updating = OnWorker([connector = connection.Connector, keys = connection.Keys,
                                                         given = connection.Store, order = std::move(order), stop = std::move(stop)] {
        if (given) {
            return HonestOrders::Update(*connector, keys, order, *given, stop);
        }
        // Fresh each time: the codes window and other copies change the store between looks.
        const ProgramCodeStore store(HonestCodeStore::DefaultPath());
        return HonestOrders::Update(*connector, keys, order, store.Store(), stop);
    });
    co_return co_await updating;
}

// Takes no failure, so the question reads the same whichever error led to it.
QCoro::Task<bool> AskRetry(UiContext& context, QWidget* owner)
{
    co_return co_await Dialogs::Confirm(
        context, owner, "honest-order-retry", HonestOrders::UnknownText, "Повторить", false, "Заказ кодов маркировки");
}

}
