// Keeps two copies of the program from changing one data file at once: a companion lock file
// held open under an exclusive lock, counted per process so that a holder may take it again.
#include "appcore/codes/CrossProcessLock.h"

#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "platform/files/FolderCreation.h"
#include "platform/IoError.h"
#include "platform/files/LockFile.h"
#include "platform/files/PathText.h"

#include <cerrno>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace Tamsel {

namespace {

using Orvane::Platform::IoError;
using Orvane::Platform::LockFile;

struct Held {
    LockFile file;
    std::int32_t count;
};

// Keyed by the path exactly as written: one file named in two ways is two entries, and the
// second one waits on the first like any other holder.
struct HeldLocks {
    std::mutex monitor;
    std::map<std::string, Held, std::less<>> byPath;
};

HeldLocks& HeldLockTable()
{
    // Never destroyed: holds given back during static destruction still find their table.
    static HeldLocks* const table = new HeldLocks();
    return *table;
}

bool SharedIfHeld(const std::string& path)
{
    HeldLocks& table = HeldLockTable();
    const std::lock_guard guard(table.monitor);
    const auto found = table.byPath.find(path);
    if (found == table.byPath.end()) {
        return false;
    }
    ++found->second.count;
    return true;
}

// Access refusals and links are answers, not a busy holder: they pass through at once.
bool WorthRetrying(const IoError& failure)
{
    const int code = failure.Code().value();
    return code != EACCES && code != EPERM && code != ELOOP;
}

std::optional<LockFile> TryOpen(const std::string& path)
{
    try {
        return LockFile::Hold(path, LockFile::Removal::Keep);
    } catch (const IoError& failure) {
        if (!WorthRetrying(failure)) {
            throw;
        }
        return std::nullopt;
    }
}

}

CrossProcessLock::Waiting CrossProcessLock::Waiting::System()
{
    return {
        [] { return std::chrono::steady_clock::now(); },
        [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); },
    };
}

CrossProcessLock::Release CrossProcessLock::Take(const std::string& path, const std::string& message)
{
    return Take(path, message, Waiting::System());
}

CrossProcessLock::Release CrossProcessLock::Take(
    const std::string& path, const std::string& message, const Waiting& waiting)
{
    if (SharedIfHeld(path)) {
        return Release(path);
    }
    Paths::NoLinks(path);
    Orvane::Platform::FolderCreation::CreateMissingChain(Orvane::Platform::PathText::Parent(path));
    // A steady clock: a wall-clock step while waiting neither cuts nor stretches the 15 s.
    const auto deadline = waiting.now() + Patience;
    for (;;) {
        if (std::optional<LockFile> opened = TryOpen(path)) {
            HeldLocks& table = HeldLockTable();
            const std::lock_guard guard(table.monitor);
            table.byPath.emplace(path, Held {std::move(*opened), 1});
            return Release(path);
        }
        if (waiting.now() >= deadline) {
            throw InvalidDataError(message + BusySuffix);
        }
        waiting.sleep(Pause);
    }
}

bool CrossProcessLock::HeldElsewhere(const std::string& path)
{
    {
        HeldLocks& table = HeldLockTable();
        const std::lock_guard guard(table.monitor);
        if (table.byPath.contains(path)) {
            return false;
        }
    }
    return LockFile::HeldByAnother(path);
}

CrossProcessLock::Release::Release(Release&& other) noexcept
    : path_(std::move(other.path_)), released_(other.released_)
{
    other.released_ = true;
}

void CrossProcessLock::Release::Dispose() noexcept
{
    if (released_) {
        return;
    }
    released_ = true;
    HeldLocks& table = HeldLockTable();
    const std::lock_guard guard(table.monitor);
    const auto found = table.byPath.find(path_);
    if (found == table.byPath.end()) {
        return;
    }
    if (found->second.count > 1) {
        --found->second.count;
        return;
    }
    table.byPath.erase(found);
}

}
