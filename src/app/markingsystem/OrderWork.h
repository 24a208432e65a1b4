// What the orders window and the order dialog share: the order followed on a worker over a fresh
// code store, the failures that turn into the retry question, and that question.
#pragma once

#include "appcore/integrations/IntegrationKeys.h"
#include "appcore/markingsystem/HonestOrders.h"

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>
#include <stop_token>

class QWidget;

namespace Tamsel {

class HonestCodeStore;
class HonestSignConnector;
class UiContext;

// One marking-system connection as the windows get it from their caller.
struct OrderConnection {
    std::shared_ptr<HonestSignConnector> Connector;
    IntegrationKeys Keys;
    // The connection's key in the status store, "honest-sign" for the one connection.
    std::string Key;
    // The code store the codes go into; none: a fresh one over the profile's at every update.
    std::shared_ptr<const HonestCodeStore> Store {};
};

enum class OrderFailureKind { Retry, Cancelled, Other };

// Order-station and store failures ask the retry question; an OrderUnknown hands over its order.
OrderFailureKind KindOf(const std::exception_ptr& failure, std::optional<CodeOrders::HonestOrders::Order>& unknown);

// Update on a worker over the connection's store.
QCoro::Task<CodeOrders::HonestOrders::Order> UpdateOrder(
    const OrderConnection& connection, CodeOrders::HonestOrders::Order order, std::stop_token stop);

// "Повторить" beside the kit's cancel button; true for it.
QCoro::Task<bool> AskRetry(UiContext& context, QWidget* owner);

}
