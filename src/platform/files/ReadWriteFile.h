// A file created new for reading and writing by this process alone, with a position, as the PDF
// pipeline keeps its temporary file.
#pragma once

#include "platform/files/FileDescriptor.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Orvane::Platform {

// Reads and writes go through one 4096-byte buffer, so that reading a line byte by byte and
// Cairo's many small writes stay cheap. Nobody else writes the file: its length is known here.
class ReadWriteFile {
public:
    // Fails with IoError (EEXIST) when anything, a link included, already exists at the path.
    static ReadWriteFile CreateNew(const std::string& path);

    std::int64_t Length() const noexcept;
    std::int64_t Position() const noexcept { return position_; }
    // Any position from 0 on; reading beyond the end gives nothing, writing there leaves a hole.
    void Seek(std::int64_t position);

    // Up to buffer.size() bytes from the position on; 0 at the end of the file.
    std::size_t Read(std::span<unsigned char> buffer);
    // Exactly buffer.size() bytes, fewer only at the end of the file.
    std::size_t ReadFully(std::span<unsigned char> buffer);
    void Write(std::span<const unsigned char> bytes);
    void Write(std::string_view bytes);

    // Writes out the buffer and waits until the data reach the disk (fsync).
    void Flush();
    // Writes out the buffer and closes.
    void Close();

    const std::string& Path() const noexcept { return fd_.Path(); }

private:
    explicit ReadWriteFile(Platform::FileDescriptor fd);

    void Drain();
    void WriteAt(std::int64_t offset, std::span<const unsigned char> bytes);
    std::size_t ReadAt(std::int64_t offset, std::span<unsigned char> buffer);

    Platform::FileDescriptor fd_;
    std::int64_t position_ = 0;
    // What has reached the file itself.
    std::int64_t writtenLength_ = 0;
    // Bytes not yet written, meant for the file from pendingAt_ on.
    std::vector<unsigned char> pending_;
    std::int64_t pendingAt_ = 0;
    // A copy of the file's bytes from readAheadAt_ on.
    std::vector<unsigned char> readAhead_;
    std::int64_t readAheadAt_ = 0;
};

}
