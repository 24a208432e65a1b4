// One direct print run per printer queue at a time: a count-1 gate per queue name, for the process.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>

namespace Tamsel {

// Safe from any thread. Gates are made on first use and live as long as the process.
class DirectPrintGate {
public:
    // The queue's gate; names differing only in letter case share one.
    static std::shared_ptr<DirectPrintGate> For(const std::string& queue);

    // Waits until the gate is free and takes it; false (gate not taken) when a stop was requested first.
    bool Take(std::stop_token stop);
    void Release();

private:
    std::mutex lock_;
    std::condition_variable_any freed_;
    bool taken_ = false;
};

}
