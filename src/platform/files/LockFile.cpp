// A lock file held by one owner at a time: the exclusive, unshared lock that keeps two writers
// (two running copies, or two owners in one process) of the same files apart.
#include "platform/files/LockFile.h"

#include "platform/IoError.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Orvane::Platform {

namespace {

// Whether the path still names the file the descriptor has open. A delete-on-close holder may
// remove the file between our open and our lock; the lock then guards an orphan.
bool StillAtPath(int fd, const std::string& path)
{
    struct stat opened {};
    struct stat named {};
    if (fstat(fd, &opened) != 0) {
        throw IoError::FromErrno(errno, "fstat", path);
    }
    if (lstat(path.c_str(), &named) != 0) {
        if (errno == ENOENT) {
            return false;
        }
        throw IoError::FromErrno(errno, "lstat", path);
    }
    return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

}

LockFile LockFile::Hold(const std::string& path, Removal removal)
{
    // A few rounds cover a holder that releases and removes the file while we open it.
    constexpr int Rounds = 8;
    for (int round = 0; round < Rounds; ++round) {
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0) {
            throw IoError::FromErrno(errno, "open lock", path);
        }
        FileDescriptor handle(fd, path);
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            throw IoError::FromErrno(errno, "lock", path);
        }
        if (StillAtPath(fd, path)) {
            return LockFile(std::move(handle), removal);
        }
    }
    throw IoError::FromErrno(EWOULDBLOCK, "lock", path);
}

bool LockFile::HeldByAnother(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        if (errno == ENOENT || errno == EACCES || errno == EPERM) {
            return false;
        }
        throw IoError::FromErrno(errno, "open lock", path);
    }
    const FileDescriptor handle(fd, path);
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        return false; // closing the descriptor lets the lock go
    }
    if (errno == EWOULDBLOCK) {
        return true;
    }
    throw IoError::FromErrno(errno, "lock", path);
}

LockFile::LockFile(LockFile&& other) noexcept
    : fd_(std::move(other.fd_)), removal_(other.removal_)
{
}

LockFile::~LockFile()
{
    if (fd_.IsOpen() && removal_ == Removal::DeleteOnClose) {
        ::unlink(fd_.Path().c_str());
    }
}

}
