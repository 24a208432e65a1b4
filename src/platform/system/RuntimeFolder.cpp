// The per-user private folder for the files that live only while the program runs.
#include "platform/system/RuntimeFolder.h"

#include "platform/files/FolderCreation.h"
#include "platform/IoError.h"
#include "platform/files/PathText.h"

#include <cerrno>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace Orvane::Platform::RuntimeFolder {

namespace {

// Chooses the runtime folder and lets it be used only when it is private to the user. Prepare
// creates what is missing and then examines whatever stands at the path, whether it was just made
// or found there. The checks share one lstat result, and the first that fails throws an IoError
// with its own error number.
IoError Refused(int errnoValue, const std::string& why, const std::string& folder)
{
    return IoError(std::error_code(errnoValue, std::generic_category()), "runtime folder " + why + ": " + folder, folder);
}

}

std::string Choose(const std::string& fallback)
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && PathText::IsAbsolute(runtime)) {
        return runtime;
    }
    return fallback;
}

void Prepare(const std::string& folder)
{
    const std::string absolute = PathText::Absolute(folder);
    const std::string parent = PathText::Parent(absolute);
    if (!parent.empty()) {
        FolderCreation::CreateMissingChain(parent);
    }
    // Made closed from the start: a folder opened up and then narrowed would let another user in between.
    if (mkdir(absolute.c_str(), 0700) != 0 && errno != EEXIST) {
        throw IoError::FromErrno(errno, "mkdir", absolute);
    }
    struct stat info {};
    // lstat describes a link itself; stat would follow it and the link check below could never
    // match.
    if (lstat(absolute.c_str(), &info) != 0) {
        throw IoError::FromErrno(errno, "lstat", absolute);
    }
    if (S_ISLNK(info.st_mode)) {
        throw Refused(ELOOP, "is a link", absolute);
    }
    if (!S_ISDIR(info.st_mode)) {
        throw Refused(ENOTDIR, "is no folder", absolute);
    }
    if (info.st_uid != geteuid()) {
        throw Refused(EPERM, "belongs to another user", absolute);
    }
    // One permission bit for group or others is enough to refuse: 0700 passes, 0750 leaves 0050
    // and fails. The mode of an existing folder is not corrected.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        throw Refused(EACCES, "is open to other users", absolute);
    }
}

}
