// The windows' exception boundary: expected failures shown, the rest handed to fault capture.
#include "toolkit/context/ExceptionFence.h"

#include "appcore/host/faults/AppFaults.h"
#include "appcore/host/faults/ExpectedFailure.h"
#include "toolkit/dialogs/Dialogs.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace Tamsel {
namespace {

// A failure thrown inside a coroutine nobody awaits would stay in its task: it is thrown again
// from an event of its own, where the application object's net takes it like any other.
void RaiseFromEventLoop(const std::exception_ptr& failure)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [failure] { std::rethrow_exception(failure); }, Qt::QueuedConnection);
}

// Shown with nobody to await it: the box's own failure is a fault.
QCoro::Task<> Show(UiContext& context, QPointer<QWidget> owner, std::exception_ptr shown)
{
    std::exception_ptr failure;
    try {
        co_await Dialogs::Error(context, owner ? owner->window() : nullptr, std::move(shown));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        RaiseFromEventLoop(failure);
    }
}

}

QCoro::Task<> ExceptionFence::Guard(UiContext& context, QPointer<QWidget> owner, QCoro::Task<> task)
{
    std::exception_ptr failure;
    try {
        co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        co_return;
    }
    if (ExpectedFailure::Is(failure)) {
        Failed(context, owner, failure);
    } else {
        RaiseFromEventLoop(failure);
    }
}

void ExceptionFence::Failed(UiContext& context, QWidget* owner, const std::exception_ptr& failure)
{
    if (!ExpectedFailure::Is(failure)) {
        AppFaults::UiThreadFault(failure);
        return;
    }
    AppFaults::Remember(failure);
    Show(context, owner, failure);
}

}
