// Where the order windows are opened from: the codes window's "Из заказа в «Честном знаке»" and
// the marking system's connection dialog, with its links "Заказать коды" and "Заказы кодов".
#pragma once

#include "integrations/ConnectionDialog.h"

#include <qcoro/qcorotask.h>

#include <vector>

class QWidget;

namespace Tamsel {

class UiContext;

class CodeOrdersEntry {
public:
    CodeOrdersEntry() = delete;

    // The orders of the marking-system connection; with none yet, the offer to connect, the
    // connection dialog, and a second look.
    static QCoro::Task<> ShowConnectionOrders(UiContext& context, QWidget* owner);

    // The connection dialog's links to the order dialog and the orders window.
    static std::vector<ConnectionDialog::Link> ConnectionLinks(UiContext& context);
};

}
