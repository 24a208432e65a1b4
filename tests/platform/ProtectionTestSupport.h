// What the protected-store tests share: a configuration folder of the test's own with no Secret
// Service reachable, the store's files, and the text a protection failure shows.
#pragma once

#include "PlatformTestSupport.h"
#include "platform/protection/MasterKey.h"
#include "platform/protection/ProtectionError.h"
#include "support/TempFolder.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ProtectionTestSupport {

// A fresh configuration folder; the session bus points nowhere, so the key goes to the key file.
class ScopedUserFolders {
public:
    ScopedUserFolders() : config_("XDG_CONFIG_HOME", folder_.Path()), bus_("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus") {}

    const TempFolder& Folder() const { return folder_; }
    std::string Keys() const { return Orvane::Platform::MasterKey::Folder(); }
    std::string Key() const { return Keys() + "/master.key"; }
    std::string Record() const { return Keys() + "/master.place"; }

private:
    TempFolder folder_;
    PlatformTestSupport::ScopedVariable config_;
    PlatformTestSupport::ScopedVariable bus_;
};

inline std::vector<unsigned char> Bytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

// The user's text of the failure, "ok" when the call passes.
template <typename Call> std::string TextOf(Call&& call)
{
    try {
        call();
    } catch (const Orvane::Platform::ProtectionError& failure) {
        return failure.what();
    }
    return "ok";
}

}
