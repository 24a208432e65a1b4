// Making a folder that may already exist, as the storage layer does for folders it keeps beside files,
// and a new folder closed to other users.
#include "platform/files/FolderCreation.h"

#include "platform/files/FileSystem.h"
#include "platform/IoError.h"
#include "platform/files/PathText.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include <sys/stat.h>

namespace Orvane::Platform::FolderCreation {

void CreateMissing(const std::string& path)
{
    if (mkdir(path.c_str(), 0777) == 0) {
        // Without this a crash soon after could lose the new folder with what was saved into it.
        FileSystem::FlushEntry(path);
        return;
    }
    const int failure = errno;
    // A link to a folder is not accepted as the folder: callers refuse links on their paths.
    if (failure == EEXIST && FileSystem::Inspect(path) == FileSystem::EntryKind::Folder) {
        return;
    }
    throw IoError::FromErrno(failure, "mkdir", path);
}

void CreateOwnerOnly(const std::string& path)
{
    if (mkdir(path.c_str(), 0700) != 0) {
        throw IoError::FromErrno(errno, "mkdir", path);
    }
    // The umask only takes bits away; this puts back any of the owner's it took.
    if (chmod(path.c_str(), 0700) != 0) {
        throw IoError::FromErrno(errno, "chmod", path);
    }
}

std::string CreateUniqueOwnerOnly(const std::string& parent, const std::string& prefix)
{
    std::string path = PathText::Join(parent, prefix + "XXXXXX");
    if (mkdtemp(path.data()) == nullptr) {
        throw IoError::FromErrno(errno, "mkdtemp", path);
    }
    return path;
}

void CreateMissingChain(const std::string& path)
{
    std::vector<std::string> missing;
    for (std::string entry = PathText::Absolute(path);
         !entry.empty() && FileSystem::Inspect(entry) == FileSystem::EntryKind::Missing; entry = PathText::Parent(entry)) {
        missing.push_back(entry);
    }
    for (auto entry = missing.rbegin(); entry != missing.rend(); ++entry) {
        CreateMissing(*entry);
    }
}

}
