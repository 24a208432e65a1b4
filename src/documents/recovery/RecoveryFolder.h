// The recovery folder on disk: its names and limits, the root check, bounded reads of its files,
// its folder stamp and listings of its folders.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel::RecoveryFolder {

using Bytes = std::vector<unsigned char>;

inline constexpr std::int32_t IndexLimit = 1'048'576;       // 1 MiB
inline constexpr std::int32_t SnapshotLimit = 67'108'864;   // 64 MiB
inline constexpr std::int64_t GenerationLimit = 134'217'728; // 128 MiB of snapshots
inline constexpr std::size_t SessionLimit = 128;

inline constexpr std::string_view CurrentName = "current.json";
inline constexpr std::string_view PreviousName = "previous.json";
inline constexpr std::string_view LockName = ".write.lock";
// The generation a reset told the user is available to go back to: its name as plain text.
inline constexpr std::string_view KeptName = "previous.kept";
inline constexpr std::string_view MissingStamp = "missing";

// "Восстановление вне частного хранилища" unless the root is an absolute, normalised path inside
// the private runtime folder; SYMLINK_REFUSED for a link on it.
void ValidateRoot(const std::string& root);

// The folder's creation time as 100-nanosecond ticks since 0001-01-01 UTC, or "missing". Where
// the file system keeps no creation time, its device and inode number, which a folder deleted
// and made again does not keep either.
std::string Stamp(const std::string& folder);

// The file's bytes, at most `limit`; a missing file fails with the file system's error.
Bytes Read(const std::string& path, std::int64_t limit);
// An index file's bytes, none when missing.
std::optional<Bytes> ReadIndex(const std::string& path);

// The text of "previous.kept" (empty when it cannot be a generation name), none when it is missing.
std::optional<std::string> ReadKept(const std::string& root);

// "g-" + 32 lower-case hexadecimal digits.
bool IsGenerationName(std::string_view name);
std::string NewGenerationName();

struct Entry {
    std::string path;
    std::string name;
    bool folder = false;
    std::int64_t size = 0;
    std::chrono::system_clock::time_point lastWrite;
};

// The top-level entries of a folder sorted by path text, never followed through links.
std::vector<Entry> List(const std::string& folder);

// Removes an empty folder (not its content) and makes the removal durable.
void RemoveEmptyFolder(const std::string& folder);

}
