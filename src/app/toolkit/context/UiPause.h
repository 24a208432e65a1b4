// A pause inside a coroutine that keeps the UI thread running, timed by the dispatcher's clock.
#pragma once

#include <qcoro/qcorotask.h>

#include <chrono>

namespace Tamsel {

// Completes once the application dispatcher's clock has moved on by the delay. UI thread only.
QCoro::Task<> UiPause(std::chrono::milliseconds delay);

}
