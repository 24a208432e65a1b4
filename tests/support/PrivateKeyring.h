// A GNOME Keyring of the test's own on a private session bus: the Secret Service the protected
// store finds on a desktop, with a login keyring unlocked from a test password, or left locked.
#pragma once

#include "support/PrivateSessionBus.h"
#include "support/SpawnedProgram.h"

#include <memory>
#include <string>

namespace TestSupport {

class PrivateKeyring {
public:
    enum class Login { Unlocked, Locked };

    // Whether gnome-keyring-daemon, dbus-daemon and dbus-send are installed.
    static bool Available();

    // Starts the daemon on the bus with its keyrings under `dataFolder`/keyrings. Unlocked: the
    // login keyring (made on the first start) is unlocked with the test password and is the
    // default collection. Locked: no password is given, so a login keyring made by an earlier
    // start stays locked, and a fresh folder has no default collection at all. Waits until the
    // service owns its name on the bus; std::runtime_error otherwise.
    PrivateKeyring(const PrivateSessionBus& bus, const std::string& dataFolder, Login login);
    PrivateKeyring(const PrivateKeyring&) = delete;
    PrivateKeyring& operator=(const PrivateKeyring&) = delete;
    // Ends the daemon: the bus stays, the service no longer answers on it.
    ~PrivateKeyring() = default;

private:
    std::unique_ptr<SpawnedProgram> daemon_;
};

}
