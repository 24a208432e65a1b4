// A file created new for writing by this process alone: writes go through a 4096-byte buffer,
// Flush makes them durable on the disk.
#pragma once

#include "platform/files/FileDescriptor.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Orvane::Platform {

class OutputFile {
public:
    // Fails with IoError (EEXIST) when anything, a link included, already exists at the path.
    // Linux has no mandatory sharing modes: nobody else opened the file because nobody else
    // created it, which is what "shared with nobody" guarantees for a fresh file.
    static OutputFile CreateNew(const std::string& path);
    // As CreateNew, readable and writable by its owner alone (0600) whatever the umask: for files
    // another local user must not be able to change, such as what an installer runs.
    static OutputFile CreateOwnerOnly(const std::string& path);

    void Write(std::span<const unsigned char> bytes);
    void Write(std::string_view bytes);

    // Writes out the buffer and waits until the data reach the disk (fsync).
    void Flush();

    // Writes out the buffer and closes; does not flush to the disk.
    void Close();

    const std::string& Path() const noexcept { return fd_.Path(); }

private:
    explicit OutputFile(FileDescriptor fd) : fd_(std::move(fd)) {}

    static OutputFile Create(const std::string& path, unsigned mode);

    void WriteOut(std::span<const unsigned char> bytes);
    void Drain();

    FileDescriptor fd_;
    std::vector<unsigned char> buffer_;
};

}
