// A file created new for writing by this process alone: writes go through a 4096-byte buffer,
// Flush makes them durable on the disk.
#include "platform/files/OutputFile.h"

#include "platform/IoError.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Orvane::Platform {

namespace {

// Gathers small writes in memory and passes them to the descriptor in the order they came. Write
// either appends to the buffer or, for a large block, drains it and writes the block directly;
// Flush and Close drain it as well. Bytes still buffered reach the file only through one of these
// calls, so a writer has to finish with Flush or Close.
constexpr std::size_t WriteBufferSize = 4096;

}

OutputFile OutputFile::CreateNew(const std::string& path)
{
    return Create(path, 0666);
}

OutputFile OutputFile::CreateOwnerOnly(const std::string& path)
{
    OutputFile file = Create(path, 0600);
    // The umask only takes bits away; this puts back any of the owner's it took.
    if (fchmod(file.fd_.Get(), 0600) != 0) {
        // The mode is changed through the descriptor, so it applies to the file just created
        // whatever the path names by now.
        throw IoError::FromErrno(errno, "chmod", path);
    }
    return file;
}

OutputFile OutputFile::Create(const std::string& path, unsigned mode)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, static_cast<mode_t>(mode));
    if (fd < 0) {
        throw IoError::FromErrno(errno, "create", path);
    }
    OutputFile file{FileDescriptor(fd, path)};
    file.buffer_.reserve(WriteBufferSize);
    return file;
}

void OutputFile::Write(std::span<const unsigned char> bytes)
{
    // With 4000 bytes buffered, 96 more fill the buffer exactly and stay in it, while 97 drain it
    // first. A block of 4096 or more always finds the buffer empty after this step, so writing it
    // directly keeps the order.
    if (buffer_.size() + bytes.size() > WriteBufferSize) {
        Drain();
    }
    if (bytes.size() >= WriteBufferSize) {
        WriteOut(bytes);
        return;
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

void OutputFile::Write(std::string_view bytes)
{
    Write(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
}

void OutputFile::Flush()
{
    Drain();
    if (fsync(fd_.Get()) != 0) {
        throw IoError::FromErrno(errno, "fsync", Path());
    }
}

void OutputFile::Close()
{
    Drain();
    fd_.Close();
}

void OutputFile::Drain()
{
    WriteOut(buffer_);
    buffer_.clear();
}

void OutputFile::WriteOut(std::span<const unsigned char> bytes)
{
    // write may take only part of the bytes; the span then shrinks to the rest and the loop goes
    // on until none are left.
    while (!bytes.empty()) {
        const ssize_t count = ::write(fd_.Get(), bytes.data(), bytes.size());
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw IoError::FromErrno(errno, "write", Path());
        }
        bytes = bytes.subspan(static_cast<std::size_t>(count));
    }
}

}
