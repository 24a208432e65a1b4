// A D-Bus session bus of the test's own: a dbus-daemon with no services to start, so that nothing
// answers on it but what the test puts there.
#pragma once

#include "support/SpawnedProgram.h"

#include <memory>
#include <string>

namespace TestSupport {

class PrivateSessionBus {
public:
    // Whether dbus-daemon is installed.
    static bool Available();

    // Waits until the daemon listens; fails with std::runtime_error.
    PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;
    ~PrivateSessionBus();

    // For DBUS_SESSION_BUS_ADDRESS or a connection of its own.
    const std::string& Address() const noexcept { return address_; }

private:
    std::string folder_;
    std::string address_;
    std::unique_ptr<SpawnedProgram> daemon_;
};

}
