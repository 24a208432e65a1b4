// The list window "Заказы кодов маркировки" of one marking-system connection: its orders with
// their state, "Получить" for the codes an order still lacks, and "Заказать коды".
#pragma once

#include "markingsystem/OrderWaiting.h"
#include "markingsystem/OrderWork.h"

#include <qcoro/qcorotask.h>

class QWidget;

namespace Tamsel {

class UiContext;

class OrderListWindow {
public:
    static constexpr const char* WindowId = "honest-orders";

    OrderListWindow() = delete;

    // Completes when the window has closed. The waiting goes to the order dialogs it opens.
    static QCoro::Task<> ShowList(UiContext& context, QWidget* owner, OrderConnection connection,
        OrderWaiting waiting = OrderWaiting::Timer());
};

}
