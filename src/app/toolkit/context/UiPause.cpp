/*
 * Suspends a coroutine on a future that a one-shot dispatcher timer finishes, leaving the event
 * loop free meanwhile.
 */
#include "toolkit/context/UiPause.h"

#include "toolkit/context/UiDispatcher.h"

#include <QFuture>
#include <QPromise>

#include <qcoro/qcorofuture.h>

namespace Tamsel {

QCoro::Task<> UiPause(std::chrono::milliseconds delay)
{
    QPromise<void> promise;
    QFuture<void> passed = promise.future();
    promise.start();
    // The handle must stay a named local across the wait: destroying it cancels the timer, and the
    // future would never finish.
    const UiTimer timer = UiDispatcher::Application().After(delay, UiPriority::Normal, [&promise] { promise.finish(); });
    co_await passed;
}

}
