// A private session bus as the session bus of a whole suite's process: Qt connects to the session
// bus once, so DBUS_SESSION_BUS_ADDRESS is set before anything of the process reaches for it.
// Call Start from SetUpTestSuite and Stop from TearDownTestSuite; each suite runs in a process of its
// own.
#pragma once

#include "support/PrivateSessionBus.h"

#include <cstdlib>
#include <memory>

namespace TestSupport::SuiteSessionBus {

// The suite's bus; none where dbus-daemon is not installed.
inline std::unique_ptr<PrivateSessionBus>& Bus()
{
    static std::unique_ptr<PrivateSessionBus> bus;
    return bus;
}

inline void Start()
{
    if (PrivateSessionBus::Available()) {
        Bus() = std::make_unique<PrivateSessionBus>();
        setenv("DBUS_SESSION_BUS_ADDRESS", Bus()->Address().c_str(), 1);
    }
}

inline void Stop() { Bus().reset(); }

}
