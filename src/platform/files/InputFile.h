// A regular file opened for reading; the file at the path itself, never through a final link.
#pragma once

#include "platform/files/FileDescriptor.h"

#include <cstdint>
#include <span>
#include <string>

namespace Orvane::Platform {

class InputFile {
public:
    // Fails with IoError when the file is missing or unreadable, when the path ends in a link
    // (ELOOP), names a folder (EISDIR) or anything but a regular file (EINVAL): a pipe or device
    // would otherwise block the reader or never end.
    static InputFile Open(const std::string& path);

    // The length the file has now.
    std::int64_t Length() const;

    // Reads up to `buffer.size()` bytes; 0 at the end of the file.
    std::size_t Read(std::span<unsigned char> buffer);
    // Reads up to `buffer.size()` bytes at `offset`, leaving the position of Read alone; 0 at the end.
    std::size_t ReadAt(std::int64_t offset, std::span<unsigned char> buffer);

    // The file's bytes from here on, but never more than `limit`: a reader that refuses files over
    // a size passes that size + 1 and never holds a larger file whole.
    std::string ReadAtMost(std::size_t limit);

    void Close() { fd_.Close(); }

private:
    explicit InputFile(FileDescriptor fd) : fd_(std::move(fd)) {}

    FileDescriptor fd_;
};

}
