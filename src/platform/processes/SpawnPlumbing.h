// The pipes and posix_spawn file actions a child is started with.
#pragma once

#include "platform/files/FileDescriptor.h"

#include <spawn.h>

namespace Orvane::Platform {

// Both ends close on exec, so that no other child inherits them; the file actions hand one end to the child.
struct Pipe {
    FileDescriptor read;
    FileDescriptor write;
};

// IoError when the system has no pipe to give.
Pipe MakePipe();

// posix_spawn's file actions, destroyed exactly once.
class FileActions {
public:
    FileActions();
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    ~FileActions();

    void Open(int target, const char* path, int flags);
    void Duplicate(int source, int target);

    const posix_spawn_file_actions_t* Get() const noexcept { return &actions_; }

private:
    posix_spawn_file_actions_t actions_ {};
};

// posix_spawn's attributes, destroyed exactly once.
class SpawnAttributes {
public:
    SpawnAttributes();
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    ~SpawnAttributes();

    // The child leads a new process group, whose id is its own.
    void OwnProcessGroup();

    const posix_spawnattr_t* Get() const noexcept { return &attributes_; }

private:
    posix_spawnattr_t attributes_ {};
};

}
