// The order dialog "Заказ кодов маркировки": product group, GTIN, quantity and release method;
// the order placed once and followed until its codes are in the code store.
#pragma once

#include "markingsystem/OrderWaiting.h"
#include "markingsystem/OrderWork.h"

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

namespace Tamsel {

class UiContext;

class OrderDialog {
public:
    static constexpr const char* WindowId = "honest-order";

    OrderDialog() = delete;

    // Completes when the dialog has closed; `refresh` runs after every update of the order.
    // Closing the dialog cancels the running order, update or wait; the order stays in the list.
    static QCoro::Task<> ShowOrder(UiContext& context, QWidget* owner, OrderConnection connection,
        std::function<void()> refresh, OrderWaiting waiting = OrderWaiting::Timer());

    // The typed quantity trimmed: digits 0-9 only, 1 to 150,000; none otherwise.
    static std::optional<int> Quantity(const QString& typed);
};

}
