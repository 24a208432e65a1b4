// A UI dispatcher clock that moves only when a test moves it, so that no timer test waits for real
// time.
#pragma once

#include "toolkit/context/UiClock.h"

#include <chrono>
#include <functional>
#include <utility>

class ManualUiClock final : public Tamsel::UiClock {
public:
    TimePoint Now() const override { return now_; }
    void WakeAt(TimePoint at, std::function<void()> wake) override
    {
        at_ = at;
        wake_ = std::move(wake);
    }

    // Moves the time on; a wake that has come due is called before Pass returns.
    void Pass(std::chrono::steady_clock::duration duration)
    {
        now_ += duration;
        while (wake_ && at_ <= now_) {
            std::exchange(wake_, nullptr)();
        }
    }

private:
    TimePoint now_;
    TimePoint at_;
    std::function<void()> wake_;
};
