// The lock file runtime/profile/instance.lock, held by the running copy for the life of its process.
#include "appcore/host/start/InstanceLock.h"

#include "documents/paths/Paths.h"
#include "platform/files/LockFile.h"

#include <optional>
#include <system_error>

namespace Tamsel::InstanceLock {

bool Take()
{
    const std::string path = Paths::At("runtime/profile/instance.lock");
    Paths::NoLinks(path);
    try {
        // Never given up while the process runs.
        static std::optional<Orvane::Platform::LockFile> held;
        held.emplace(Orvane::Platform::LockFile::Hold(path, Orvane::Platform::LockFile::Removal::Keep));
        return true;
    } catch (const Orvane::Platform::IoError& failure) {
        if (HeldByAnother(failure)) {
            return false;
        }
        throw;
    }
}

bool HeldByAnother(const Orvane::Platform::IoError& failure)
{
    return failure.Code() == std::errc::operation_would_block
        || failure.Code() == std::errc::resource_unavailable_try_again;
}

}
