/*
 * Wraps pipe2 and the set-up objects of posix_spawn, turning failures into IoError. File actions
 * are only recorded here; the child carries them out in the order they were added, before it runs
 * the program.
 */
#include "platform/processes/SpawnPlumbing.h"

#include "platform/IoError.h"

#include <array>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace Orvane::Platform {

namespace {

// These calls return the error number itself instead of setting errno.
void CheckFileAction(int status)
{
    if (status != 0) {
        throw IoError::FromErrno(status, "posix_spawn_file_actions", "");
    }
}

}

Pipe MakePipe()
{
    std::array<int, 2> ends {};
    if (::pipe2(ends.data(), O_CLOEXEC) != 0) {
        throw IoError::FromErrno(errno, "pipe", "");
    }
    return Pipe {FileDescriptor(ends[0], "pipe"), FileDescriptor(ends[1], "pipe")};
}

FileActions::FileActions()
{
    // A throw here means the destructor does not run, so an object that failed to initialise is
    // not destroyed.
    if (const int status = ::posix_spawn_file_actions_init(&actions_); status != 0) {
        throw IoError::FromErrno(status, "posix_spawn_file_actions_init", "");
    }
}

FileActions::~FileActions() { ::posix_spawn_file_actions_destroy(&actions_); }

void FileActions::Open(int target, const char* path, int flags)
{
    CheckFileAction(::posix_spawn_file_actions_addopen(&actions_, target, path, flags, 0));
}

void FileActions::Duplicate(int source, int target)
{
    // The copy made by dup2 does not carry close-on-exec, so the target stays open in the program
    // while a close-on-exec source closes.
    CheckFileAction(::posix_spawn_file_actions_adddup2(&actions_, source, target));
}

SpawnAttributes::SpawnAttributes()
{
    if (const int status = ::posix_spawnattr_init(&attributes_); status != 0) {
        throw IoError::FromErrno(status, "posix_spawnattr_init", "");
    }
}

SpawnAttributes::~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes_); }

void SpawnAttributes::OwnProcessGroup()
{
    if (const int status = ::posix_spawnattr_setpgroup(&attributes_, 0); status != 0) {
        throw IoError::FromErrno(status, "posix_spawnattr_setpgroup", "");
    }
    // Without this flag posix_spawn ignores the group set above, where 0 stands for the child's
    // own id.
    if (const int status = ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETPGROUP); status != 0) {
        throw IoError::FromErrno(status, "posix_spawnattr_setflags", "");
    }
}

}
