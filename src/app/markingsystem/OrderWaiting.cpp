// The order dialog's waits on the event loop, ended early by the dialog's stop.
#include "markingsystem/OrderWaiting.h"

#include "rendering/pdf/CancelledError.h"

#include <qcoro/qcorotimer.h>

#include <algorithm>

namespace Tamsel {

OrderWaiting OrderWaiting::Timer()
{
    return {[](std::chrono::milliseconds wait, std::stop_token stop) -> QCoro::Task<> {
        // A closed dialog ends its wait within a tenth of a second.
        constexpr std::chrono::milliseconds Step {100};
        const auto end = std::chrono::steady_clock::now() + wait;
        for (auto now = std::chrono::steady_clock::now(); now < end; now = std::chrono::steady_clock::now()) {
            if (stop.stop_requested()) {
                throw CancelledError();
            }
            co_await QCoro::sleepFor(std::min<std::chrono::milliseconds>(
                Step, std::chrono::duration_cast<std::chrono::milliseconds>(end - now) + std::chrono::milliseconds(1)));
        }
        if (stop.stop_requested()) {
            throw CancelledError();
        }
    }};
}

}
