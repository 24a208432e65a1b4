// Adding bytes at the end of a file, over open with O_APPEND, and its length after them by fstat.
#include "platform/files/FileAppend.h"

#include "platform/files/FileDescriptor.h"
#include "platform/IoError.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Orvane::Platform::FileAppend {

std::int64_t Append(const std::string& path, std::string_view bytes)
{
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
        throw IoError::FromErrno(errno, "open for appending", path);
    }
    FileDescriptor file(fd, path);
    // A write may take only part of the bytes: if 60 of 100 go out, the next round offers the
    // other 40, and another appender's bytes may land between the two parts. A write interrupted
    // by a signal is simply tried again.
    while (!bytes.empty()) {
        const ssize_t written = write(file.Get(), bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw IoError::FromErrno(errno, "append", path);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    struct stat status {};
    if (fstat(file.Get(), &status) != 0) {
        throw IoError::FromErrno(errno, "fstat", path);
    }
    // Closed explicitly so that a late write error is thrown; the destructor would drop it.
    file.Close();
    return status.st_size;
}

}
