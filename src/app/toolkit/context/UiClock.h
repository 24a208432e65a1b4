// The clock the UI dispatcher's one-shot timers run on; replaceable, so that tests move time
// forward themselves instead of waiting for it.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace Tamsel {

// One clock serves one dispatcher: it keeps a single wake request. UI thread only.
class UiClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~UiClock() = default;

    virtual TimePoint Now() const = 0;
    // Calls `wake` on the UI thread once Now has reached `at` (it may be later, never earlier);
    // a later request replaces the one still waiting.
    virtual void WakeAt(TimePoint at, std::function<void()> wake) = 0;

    // Real time: the steady clock, woken by a Qt timer.
    static std::shared_ptr<UiClock> System();
};

}
