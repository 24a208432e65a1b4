// A configuration folder of the test's own for the protected store, with no Secret Service
// reachable, so that its master key goes to the key file there.
#pragma once

#include "platform/protection/MasterKey.h"
#include "support/ScopedVariable.h"
#include "support/TempFolder.h"

#include <string>

namespace TestSupport {

class ProtectedStoreFolders {
public:
    ProtectedStoreFolders()
        : config_("XDG_CONFIG_HOME", folder_.Path()), bus_("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus")
    {
    }

    const TempFolder& Folder() const { return folder_; }
    std::string Keys() const { return Orvane::Platform::MasterKey::Folder(); }
    std::string Key() const { return Keys() + "/master.key"; }
    std::string Record() const { return Keys() + "/master.place"; }
    std::string Credentials() const { return Keys() + "/credentials"; }

private:
    TempFolder folder_;
    ScopedVariable config_;
    ScopedVariable bus_;
};

}
