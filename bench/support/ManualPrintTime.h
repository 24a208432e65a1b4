// A print clock for the print benchmarks: the printer's pacing between batches moves it instead of
// waiting, so a run measures the program's own work.
#pragma once

#include "appcore/printing/PrintClock.h"

#include <chrono>
#include <mutex>

namespace ManualPrintTime {

class ManualTime final : public Tamsel::TimeProvider {
public:
    std::chrono::system_clock::time_point UtcNow() const override
    {
        std::lock_guard guard(lock);
        return now;
    }
    std::chrono::seconds LocalOffset(std::chrono::system_clock::time_point) const override
    {
        return std::chrono::hours(3);
    }
    void Pass(std::chrono::system_clock::duration duration)
    {
        std::lock_guard guard(lock);
        now += duration;
    }

    mutable std::mutex lock;
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now();
};

}
