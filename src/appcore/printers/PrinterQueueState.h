// A printer queue's state as the printer catalog reports it.
#pragma once

#include "appcore/printing/QueueNames.h"

#include <cstdint>
#include <map>
#include <string>

namespace Tamsel {

struct PrinterQueueState {
    static constexpr std::int32_t Idle = 3;
    static constexpr std::int32_t StoppedState = 5;
    static constexpr const char* OfflineReason = "offline";

    // Idle or StoppedState.
    std::int32_t State = Idle;
    // OfflineReason when the spooler reports the printer offline, else empty.
    std::string Reasons = {};
    bool Accepting = true;
    // The spooler is connected to the device and waits for it to finish a job: the printer is
    // there even when its print port takes no second connection.
    bool DeviceConnected = false;

    friend bool operator==(const PrinterQueueState&, const PrinterQueueState&) = default;
};

// Queue names ignoring letter case.
using PrinterQueueStates = std::map<std::string, PrinterQueueState, QueueNameLess>;

}
