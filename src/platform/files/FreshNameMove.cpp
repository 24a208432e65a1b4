// Moving a file to a name that must not be taken, over renameat2's RENAME_NOREPLACE.
#include "platform/files/FreshNameMove.h"

#include "platform/files/FileSystem.h"
#include "platform/IoError.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace Orvane::Platform::FreshNameMove {

namespace {

// File systems without RENAME_NOREPLACE still refuse a hard link onto a taken name atomically.
bool MoveByLink(const std::string& source, const std::string& target)
{
    if (link(source.c_str(), target.c_str()) != 0) {
        if (errno == EEXIST) {
            return false;
        }
        throw IoError::FromErrno(errno, "link " + source + " to", target);
    }
    FileSystem::Remove(source);
    return true;
}

}

bool Move(const std::string& source, const std::string& target)
{
    if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno == EEXIST) {
            return false;
        }
        if (errno != EINVAL) {
            throw IoError::FromErrno(errno, "rename " + source + " to", target);
        }
        if (!MoveByLink(source, target)) {
            return false;
        }
    }
    FileSystem::FlushEntry(target);
    FileSystem::FlushEntry(source);
    return true;
}

}
