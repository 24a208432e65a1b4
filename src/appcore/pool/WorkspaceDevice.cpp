// The device identity read from the platform, its id kept in the profile.
#include "appcore/pool/WorkspaceDevice.h"

#include "documents/paths/Paths.h"
#include "platform/files/FolderCreation.h"
#include "platform/system/DeviceIdentity.h"

namespace Tamsel::WorkspaceDevice {

// Builds the identity object from the machine's fingerprint, the id kept under the profile path
// and the computer's name. Without a fingerprint it returns none before any folder is created.
std::optional<Orvane::Core::Json> Identity()
{
    std::string fingerprint = Orvane::Platform::DeviceIdentity::Fingerprint();
    if (fingerprint.empty()) {
        return std::nullopt;
    }
    const std::string path = Paths::At(FileName);
    // Cuts the file name off, so the chain ends at "runtime/profile". The folder is made before
    // DeviceId is given the path inside it.
    Orvane::Platform::FolderCreation::CreateMissingChain(path.substr(0, path.find_last_of('/')));
    Paths::NoLinks(path);
    return Orvane::Core::Json {{"deviceId", Orvane::Platform::DeviceIdentity::DeviceId(path)},
        {"fingerprint", std::move(fingerprint)}, {"name", Orvane::Platform::DeviceIdentity::DeviceName()}};
}

}
