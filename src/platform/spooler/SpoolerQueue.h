// One printer queue as the spooler lists it: its name, where it sends jobs, its driver and its state.
#pragma once

#include <string>
#include <vector>

namespace Orvane::Platform {

// The spooler's queue states, by the numbers IPP gives them.
enum class QueueState { Idle = 3, Processing = 4, Stopped = 5 };

struct SpoolerQueue {
    std::string Name;
    // Where the queue sends its jobs ("socket://host:9100", "usb://…", "file:///…").
    std::string DeviceUri;
    // The driver's make and model; empty when the spooler gives none.
    std::string Driver;
    QueueState State = QueueState::Idle;
    // The spooler's reason keywords ("paused", "offline-report", …); none when it has none.
    std::vector<std::string> Reasons;
    bool Accepting = true;

    bool operator==(const SpoolerQueue&) const = default;
};

}
