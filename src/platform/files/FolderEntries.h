// What a folder holds: the names of its entries, and the size and last write time of a regular file.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Orvane::Platform::FolderEntries {

// The names of the entries directly in the folder, "." and ".." left out, in the folder's own
// (arbitrary) order. IoError when the folder can't be opened or read.
std::vector<std::string> Names(const std::string& folder);

struct RegularFile {
    std::int64_t Size = 0;
    std::chrono::system_clock::time_point LastWrite;
};

// The path's own entry when it is a regular file; none when it is missing or anything else, a link
// included (never followed). Other failures (no search permission) throw IoError.
std::optional<RegularFile> File(const std::string& path);

}
