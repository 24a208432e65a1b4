// A button's click under the common policy.
#include "toolkit/buttons/ButtonActions.h"

#include "appcore/host/faults/AppFaults.h"
#include "appearance/styles/InterfaceStyles.h"
#include "localization/R.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/context/UiMeasurement.h"
#include "toolkit/dialogs/Dialogs.h"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <exception>

namespace Tamsel {
namespace {

constexpr auto WorkingDelay = std::chrono::milliseconds(350);

// Rethrowing is how the type held in an exception_ptr is reached; a thrown value that is not a
// std::exception gives an empty text.
std::string MessageOf(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& known) {
        return known.what();
    } catch (...) {
        return {};
    }
}

}

// The id, state and callbacks come by value because the coroutine can outlive the call that
// started it: the shared state keeps the busy flag valid even if the button is destroyed during an
// await.
QCoro::Task<> ButtonActions::Click(UiContext& context, QWidget& button, std::string id, std::shared_ptr<ButtonState> state,
    std::function<QCoro::Task<>()> action, std::function<void(bool)> setWorking)
{
    InterfaceStyles& styles = context.Styles();
    if (state->Busy || context.NativeDialogDepth() > 0) {
        co_return;
    }
    if (styles.PickerRunning()) {
        // The click picks the button's own element instead of acting, unless it belongs to the
        // appearance editor and is one of the actions allowed while picking.
        if (!styles.PickerProtectedTarget(id)) {
            styles.AccessiblePick(id);
            co_return;
        }
        if (!styles.PickerActionAllowed(id)) {
            co_return;
        }
    }
    if (!button.isEnabled()) {
        co_return;
    }

    // Set before the first co_await, so a second click arriving while the gate is pending is
    // dropped by the check at the top.
    state->Busy = true;
    const QPointer<QWidget> alive(&button);
    UiTimer working;
    if (setWorking) {
        working = styles.Dispatcher().After(
            WorkingDelay, UiPriority::Normal, context, &button, [setWorking] { setWorking(true); });
    }
    std::exception_ptr failure;
    try {
        bool go = true;
        if (context.ActionGate) {
            go = co_await context.ActionGate(id);
        }
        // Checked again because the gate may have suspended: meanwhile the button may have been
        // destroyed or disabled, or picking may have begun. Only a true result lets the code below
        // dereference the pointer.
        go = go && alive && alive->isEnabled() && styles.PickerActionAllowed(id);
        bool routed = false;
        if (go && context.Commands && context.Commands->RouteButton) {
            routed = co_await context.Commands->RouteButton(id, *alive);
        }
        if (go && !routed && action) {
            co_await action();
        }
    } catch (...) {
        // C++ forbids co_await in a catch block, so the failure is kept and shown after it.
        failure = std::current_exception();
    }
    if (failure) {
        UiMeasurement::Write(ActionFailureRecord {.id = id, .error = MessageOf(failure)});
        if (QWidget* owner = context.OwnerWindow()) {
            try {
                co_await Dialogs::Failure(context, owner, R::Error(failure), Dialogs::ErrorDetails(failure));
            } catch (...) {
                // The failure box itself failed: recorded, as nothing is left to show it with.
                AppFaults::Remember(std::current_exception());
            }
        }
    }
    // Cancelled before the look is cleared, so a late timer cannot switch it on again. The busy
    // flag falls last, so clicks stay ignored while the failure box is open.
    working.Cancel();
    if (setWorking && alive) {
        setWorking(false);
    }
    state->Busy = false;
}

}
