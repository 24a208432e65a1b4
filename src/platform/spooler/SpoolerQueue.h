// One printer queue as the spooler lists it: its name, where it sends jobs, its driver, its default
// resolution and paper, and its state.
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
    // The default resolution across, in whole dots per inch; 0 when the spooler names none.
    int Dpi = 0;
    // The default paper by the name drivers give it ("A4", "Letter", "w162h113"); empty when none.
    std::string DefaultPageSize;
    QueueState State = QueueState::Idle;
    // The spooler's reason keywords ("paused", "offline-report", …); none when it has none.
    std::vector<std::string> Reasons;
    bool Accepting = true;
    // The queue hands the bytes of a job to the device unchanged: no driver stands between the
    // program and the printer.
    bool Raw = false;

    bool operator==(const SpoolerQueue&) const = default;
};

}
