// A deadline that ends an operation through its stop token: the stop is requested when the time
// has passed, unless the deadline was dropped first.
#pragma once

#include <chrono>
#include <stop_token>
#include <thread>

namespace Tamsel {

class StopAfter {
public:
    // Requests a stop of `target` after `time`, counted from now.
    StopAfter(std::stop_source target, std::chrono::milliseconds time);
    StopAfter(const StopAfter&) = delete;
    StopAfter& operator=(const StopAfter&) = delete;
    // Drops the deadline; returns at once.
    ~StopAfter() = default;

private:
    std::jthread timer_;
};

}
