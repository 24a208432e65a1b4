// A regular file opened for reading; the file at the path itself, never through a final link.
#include "platform/files/InputFile.h"

#include "platform/IoError.h"

#include <algorithm>
#include <array>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Orvane::Platform {

// Opens the path first and then judges the open descriptor with fstat, so the file that was
// checked is the one later read, even if the path is renamed meanwhile. Read moves the
// descriptor's position, and ReadAtMost is built on Read, so it starts where the last Read
// stopped. ReadAt takes its own offset and can be mixed with both.
InputFile InputFile::Open(const std::string& path)
{
    // Non-blocking only for the open itself, so that a named pipe cannot hold the caller.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        throw IoError::FromErrno(errno, "open", path);
    }
    FileDescriptor handle(fd, path);
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        throw IoError::FromErrno(errno, "fstat", path);
    }
    // Linux lets a folder be opened read-only, so open alone does not refuse it.
    if (S_ISDIR(info.st_mode)) {
        throw IoError::FromErrno(EISDIR, "open", path);
    }
    if (!S_ISREG(info.st_mode)) {
        throw IoError::FromErrno(EINVAL, "open (not a regular file)", path);
    }
    // Takes away this one flag and keeps the others the descriptor has.
    if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        throw IoError::FromErrno(errno, "fcntl", path);
    }
    return InputFile(std::move(handle));
}

// Asks the system at each call, so the answer can change while another process writes to the file.
std::int64_t InputFile::Length() const
{
    struct stat info {};
    if (fstat(fd_.Get(), &info) != 0) {
        throw IoError::FromErrno(errno, "fstat", fd_.Path());
    }
    return info.st_size;
}

std::size_t InputFile::Read(std::span<unsigned char> buffer)
{
    for (;;) {
        const ssize_t count = ::read(fd_.Get(), buffer.data(), buffer.size());
        // A count below the buffer's size is passed on as it is; a caller that needs more has to
        // call again. Only a call broken off by a signal is repeated here.
        if (count >= 0) {
            return static_cast<std::size_t>(count);
        }
        if (errno != EINTR) {
            throw IoError::FromErrno(errno, "read", fd_.Path());
        }
    }
}

std::size_t InputFile::ReadAt(std::int64_t offset, std::span<unsigned char> buffer)
{
    for (;;) {
        const ssize_t count = ::pread(fd_.Get(), buffer.data(), buffer.size(), static_cast<off_t>(offset));
        if (count >= 0) {
            return static_cast<std::size_t>(count);
        }
        if (errno != EINTR) {
            throw IoError::FromErrno(errno, "pread", fd_.Path());
        }
    }
}

std::string InputFile::ReadAtMost(std::size_t limit)
{
    std::string content;
    std::array<unsigned char, 65536> buffer{};
    while (content.size() < limit) {
        // Each request is cut to what the limit still allows: with a limit of 100000 and full
        // reads, 65536 bytes and then 34464. A limit of 0 reads nothing.
        const std::size_t count = Read(std::span(buffer).first(std::min(buffer.size(), limit - content.size())));
        if (count == 0) {
            break;
        }
        content.append(reinterpret_cast<const char*>(buffer.data()), count);
    }
    return content;
}

}
