// A file created new for reading and writing by this process alone, with a position.
#include "platform/files/ReadWriteFile.h"

#include "platform/IoError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace Orvane::Platform {

namespace {

// Keeps one position for reading and writing, and does its input and output with pread and pwrite
// at explicit offsets, so the descriptor's own position plays no part. Written bytes wait in
// pending_, which starts at pendingAt_; bytes read in advance lie in readAhead_, which starts at
// readAheadAt_. Read drains the first before it looks at the file and Write empties the second, so
// a read sees earlier writes. Flush and Close drain as well, and pending bytes need one of these
// calls to reach the file.
constexpr std::size_t BufferSize = 4096;

}

ReadWriteFile::ReadWriteFile(Platform::FileDescriptor fd)
    : fd_(std::move(fd))
{
    pending_.reserve(BufferSize);
    readAhead_.reserve(BufferSize);
}

ReadWriteFile ReadWriteFile::CreateNew(const std::string& path)
{
    // Mode 0600: the temporary copy of a user's output is nobody else's business.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        throw IoError::FromErrno(errno, "create", path);
    }
    return ReadWriteFile(Platform::FileDescriptor(fd, path));
}

// Counts pending bytes that reach past the written end: with 10000 bytes written and 100 pending
// at 9950 the length is 10050.
std::int64_t ReadWriteFile::Length() const noexcept
{
    return std::max(writtenLength_, pendingAt_ + static_cast<std::int64_t>(pending_.size()));
}

void ReadWriteFile::Seek(std::int64_t position)
{
    if (position < 0) {
        throw std::invalid_argument("A file position cannot be negative");
    }
    // Only the number changes. Pending bytes stay where they belong, and the next Read or Write
    // deals with the jump. A position past the end is accepted; writing there leaves a gap that
    // reads as zeros.
    position_ = position;
}

std::size_t ReadWriteFile::Read(std::span<unsigned char> buffer)
{
    if (buffer.empty()) {
        return 0;
    }
    Drain();
    const auto aheadEnd = readAheadAt_ + static_cast<std::int64_t>(readAhead_.size());
    // The window excludes its end: 4096 bytes read at 4096 serve positions 4096 to 8191, and 8192
    // needs a new read.
    if (position_ < readAheadAt_ || position_ >= aheadEnd) {
        // A large request goes straight into the caller's buffer, which saves a copy and leaves
        // the window as it was.
        if (buffer.size() >= BufferSize) {
            const std::size_t count = ReadAt(position_, buffer);
            position_ += static_cast<std::int64_t>(count);
            return count;
        }
        // Grown to full size to give pread room, then cut to the bytes that arrived; none means
        // the end of the file.
        readAhead_.resize(BufferSize);
        readAhead_.resize(ReadAt(position_, readAhead_));
        readAheadAt_ = position_;
        if (readAhead_.empty()) {
            return 0;
        }
    }
    const auto from = static_cast<std::size_t>(position_ - readAheadAt_);
    // A request that runs over the window's end gets only what is left in it: at 8000 in a window
    // ending at 8192, at most 192 bytes. ReadFully is there for callers that need the whole
    // amount.
    const std::size_t count = std::min(buffer.size(), readAhead_.size() - from);
    std::memcpy(buffer.data(), readAhead_.data() + from, count);
    position_ += static_cast<std::int64_t>(count);
    return count;
}

// Repeats Read until the buffer is full, so a total below its size means the file ended.
std::size_t ReadWriteFile::ReadFully(std::span<unsigned char> buffer)
{
    std::size_t total = 0;
    while (total < buffer.size()) {
        const std::size_t count = Read(buffer.subspan(total));
        if (count == 0) {
            break;
        }
        total += count;
    }
    return total;
}

void ReadWriteFile::Write(std::span<const unsigned char> bytes)
{
    if (bytes.empty()) {
        return;
    }
    // Buffered bytes for a closed file would be lost without a word.
    if (!fd_.IsOpen()) {
        throw IoError::FromErrno(EBADF, "write", Path());
    }
    readAhead_.clear();
    // pending_ must stay one unbroken run within 4096 bytes. After 100 bytes written at 0, a Seek
    // to 50 and another Write drain the run first, since the new bytes do not continue it at 100;
    // this also keeps overlapping writes in order.
    if (!pending_.empty()
        && (position_ != pendingAt_ + static_cast<std::int64_t>(pending_.size())
            || pending_.size() + bytes.size() > BufferSize)) {
        Drain();
    }
    if (bytes.size() >= BufferSize) {
        WriteAt(position_, bytes);
    } else {
        if (pending_.empty()) {
            pendingAt_ = position_;
        }
        pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    }
    // Moved last, so a write that throws leaves the position where it was.
    position_ += static_cast<std::int64_t>(bytes.size());
}

void ReadWriteFile::Write(std::string_view bytes)
{
    Write(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
}

void ReadWriteFile::Flush()
{
    Drain();
    if (fsync(fd_.Get()) != 0) {
        throw IoError::FromErrno(errno, "fsync", Path());
    }
}

void ReadWriteFile::Close()
{
    Drain();
    fd_.Close();
}

void ReadWriteFile::Drain()
{
    if (pending_.empty()) {
        return;
    }
    WriteAt(pendingAt_, pending_);
    pending_.clear();
}

void ReadWriteFile::WriteAt(std::int64_t offset, std::span<const unsigned char> bytes)
{
    while (!bytes.empty()) {
        const ssize_t count = pwrite(fd_.Get(), bytes.data(), bytes.size(), offset);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw IoError::FromErrno(errno, "write", Path());
        }
        offset += count;
        // Updated after each partial write, so Length counts the bytes that arrived even if a
        // later round fails.
        writtenLength_ = std::max(writtenLength_, offset);
        bytes = bytes.subspan(static_cast<std::size_t>(count));
    }
}

// Makes one successful pread, which may return fewer bytes than asked, and 0 at or past the end of
// the file.
std::size_t ReadWriteFile::ReadAt(std::int64_t offset, std::span<unsigned char> buffer)
{
    for (;;) {
        const ssize_t count = pread(fd_.Get(), buffer.data(), buffer.size(), offset);
        if (count >= 0) {
            return static_cast<std::size_t>(count);
        }
        if (errno != EINTR) {
            throw IoError::FromErrno(errno, "read", Path());
        }
    }
}

}
