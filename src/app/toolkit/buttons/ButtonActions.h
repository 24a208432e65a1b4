// The one policy every button action of the program runs under: ignored while an operating-system
// dialog is open or the previous action still runs, picked instead of run while the element picker
// runs, gated, routed to a command when one is bound, and a failure shown, never passed on.
#pragma once

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace Tamsel {

class UiContext;

// What a failed action leaves for the interface trace.
struct ActionFailureRecord {
    std::string kind = "product-action-error";
    std::string id;
    std::string error;
};

class ButtonActions {
public:
    ButtonActions() = delete;

    // One button's share: busy from the start of an action until it ends.
    struct ButtonState {
        bool Busy = false;
    };

    // Runs the click of the button with the element id. `setWorking`, when given, shows the button's
    // working state once the action has taken 350 ms and clears it at the end. Never fails: a
    // failure of the gate, the command or the action is shown over the context's active (else
    // visible) window. The button may go while the action runs; the context may not.
    static QCoro::Task<> Click(UiContext& context, QWidget& button, std::string id, std::shared_ptr<ButtonState> state,
        std::function<QCoro::Task<>()> action, std::function<void(bool)> setWorking = {});
};

}
