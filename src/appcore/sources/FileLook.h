// One look at a watched table file: whether it and its folder are there, and what it holds now
// (SHA-256 of the whole content, its length and last-write time). Blocking: run it on a worker.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace Tamsel {

enum class FileLookState { Ready = 0, Missing = 1, FolderMissing = 2, Unreadable = 3 };

struct FileLook {
    // 67,108,864 bytes: larger files are never hashed.
    static constexpr std::int64_t MostBytes = 64LL * 1024 * 1024;

    FileLookState State = FileLookState::Unreadable;
    // 64 upper-case hexadecimal digits; empty unless Ready.
    std::string Digest;
    std::int64_t Length = 0;
    // Full precision (nanoseconds on Linux), so that two writes within a second still differ.
    std::chrono::system_clock::time_point Written;

    friend bool operator==(const FileLook&, const FileLook&) = default;

    // A look that found no content: the state alone.
    static FileLook Only(FileLookState state)
    {
        FileLook look;
        look.State = state;
        return look;
    }

    // Never blocks on what is not a regular file: a link (at the path or above it), a pipe, a
    // device, a folder, a file over MostBytes, one this process may not read or one that fails
    // while it is read is Unreadable. Only a fault of the program passes as a failure.
    static FileLook At(const std::string& path);
};

}
