// What keeps two running copies of the program from overwriting each other's private files: an
// exclusive lock file taken without waiting, and the hashes of the files as this copy last saw them.
#include "documents/publication/RunningCopyGuard.h"

#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "platform/files/FolderCreation.h"
#include "platform/IoError.h"

namespace Tamsel::RunningCopyGuard {

using Orvane::Platform::IoError;
using Orvane::Platform::LockFile;

LockFile Lock(const std::string& guarded, const std::string& folder, const std::string& lockPath)
{
    Paths::NoLinks(guarded);
    Orvane::Platform::FolderCreation::CreateMissingChain(folder);
    Paths::NoLinks(lockPath);
    try {
        return LockFile::Hold(lockPath, LockFile::Removal::Keep);
    } catch (const IoError& failure) {
        // flock's only sharing failure; a missing permission or a full disk is reported as itself.
        if (failure.Code() == std::errc::operation_would_block) {
            throw InvalidDataError(AlreadyOpenMessage);
        }
        throw;
    }
}

std::optional<std::string> HashOf(const std::optional<Bytes>& bytes)
{
    if (!bytes) {
        return std::nullopt;
    }
    return Orvane::Core::ValueRules::Hash(*bytes);
}

std::optional<Bytes> Unchanged(std::optional<Bytes> reread, const std::optional<std::string>& keptHash)
{
    if (HashOf(reread) != keptHash) {
        throw InvalidDataError(AlreadyOpenMessage);
    }
    return reread;
}

}
