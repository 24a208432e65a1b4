// A lock file held by one owner at a time: the exclusive, unshared lock that keeps two writers
// (two running copies, or two owners in one process) of the same files apart.
#pragma once

#include "platform/files/FileDescriptor.h"

#include <string>

namespace Orvane::Platform {

class LockFile {
public:
    enum class Removal { Keep, DeleteOnClose };

    // Opens the file (created when missing, never through a link) and takes an exclusive flock
    // without waiting. While another owner holds it this fails with IoError (EWOULDBLOCK). The
    // kernel drops the lock when the holder dies, so a crash leaves no stale lock behind.
    static LockFile Hold(const std::string& path, Removal removal);
    // Whether another owner holds the existing file's lock right now: the lock is tried without
    // waiting and let go at once. A missing file, or one we may not open, is not held.
    static bool HeldByAnother(const std::string& path);

    LockFile(LockFile&& other) noexcept;
    LockFile& operator=(LockFile&&) = delete;
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;
    // Releases the lock; a DeleteOnClose file is removed first, while the lock is still held.
    ~LockFile();

    const std::string& Path() const noexcept { return fd_.Path(); }

private:
    LockFile(FileDescriptor fd, Removal removal) : fd_(std::move(fd)), removal_(removal) {}

    FileDescriptor fd_;
    Removal removal_;
};

}
