// Sole ownership of an open file descriptor: closed exactly once.
#include "platform/files/FileDescriptor.h"

#include "platform/IoError.h"

#include <cerrno>
#include <utility>

#include <unistd.h>

namespace Orvane::Platform {

FileDescriptor::FileDescriptor(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_))
{
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

FileDescriptor::~FileDescriptor()
{
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void FileDescriptor::Close()
{
    const int fd = std::exchange(fd_, -1);
    // Linux releases the descriptor even when close fails, so it is never closed twice.
    if (fd >= 0 && ::close(fd) != 0) {
        throw IoError::FromErrno(errno, "close", path_);
    }
}

}
