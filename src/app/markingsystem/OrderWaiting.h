// How the order dialog waits between looks at the order station: a timer in the program, the
// test's own clock in tests, so that nobody waits minutes for real.
#pragma once

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <stop_token>

namespace Tamsel {

struct OrderWaiting {
    // Completes after the time, or early (throwing CancelledError) once the stop is requested.
    std::function<QCoro::Task<>(std::chrono::milliseconds wait, std::stop_token stop)> Wait;

    // The program's: short sleeps on the UI thread's event loop, the stop looked at after each.
    static OrderWaiting Timer();
};

}
