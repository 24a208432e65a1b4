// The one boundary every slot, event override, timer and coroutine of the windows goes through, so
// that Qt never sees an exception.
#pragma once

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <exception>
#include <utility>

namespace Tamsel {

class UiContext;

// UI thread only.
class ExceptionFence {
public:
    ExceptionFence() = delete;

    // Runs the action; its failure goes to Failed.
    template <typename Action> static void Run(UiContext& context, QWidget* owner, Action&& action)
    {
        try {
            std::forward<Action>(action)();
        } catch (...) {
            Failed(context, owner, std::current_exception());
        }
    }

    // Awaits the task, for a coroutine started with nobody to await it: an expected failure goes to
    // Failed, any other is thrown again from an event of its own so that the application object's
    // net takes it (inside the coroutine it would stay in the task unseen).
    static QCoro::Task<> Guard(UiContext& context, QPointer<QWidget> owner, QCoro::Task<> task);

    // A failure of an expected kind (ExpectedFailure: files, data, coded errors) is remembered in
    // the fault log and shown to the user in the failure box (Dialogs::Error) over the owner; any
    // other is a fault for AppFaults::UiThreadFault.
    static void Failed(UiContext& context, QWidget* owner, const std::exception_ptr& failure);
};

}
