// What keeps two running copies of the program from overwriting each other's private files: an
// exclusive lock file taken without waiting, and the hashes of the files as this copy last saw them.
#include "documents/RunningCopyGuard.h"

#include "core/TamselError.h"
#include "core/ValueRules.h"
#include "documents/Paths.h"
#include "platform/FileSystem.h"
#include "platform/FolderCreation.h"
#include "platform/IoError.h"
#include "platform/PathText.h"

#include <vector>

namespace Tamsel::RunningCopyGuard {

using Orvane::Platform::IoError;
using Orvane::Platform::LockFile;
namespace FileSystem = Orvane::Platform::FileSystem;
namespace PathText = Orvane::Platform::PathText;

namespace {

// The folder and every missing folder above it, outermost first.
void CreateFolders(const std::string& folder)
{
    std::vector<std::string> missing;
    for (std::string entry = PathText::Absolute(folder);
         !entry.empty() && FileSystem::Inspect(entry) == FileSystem::EntryKind::Missing; entry = PathText::Parent(entry)) {
        missing.push_back(entry);
    }
    for (auto entry = missing.rbegin(); entry != missing.rend(); ++entry) {
        Orvane::Platform::FolderCreation::CreateMissing(*entry);
    }
}

}

LockFile Lock(const std::string& guarded, const std::string& folder, const std::string& lockPath)
{
    Paths::NoLinks(guarded);
    CreateFolders(folder);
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
