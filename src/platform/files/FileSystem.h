// The file-system calls the storage layer relies on, over POSIX: links, entry kinds, durable
// replacing renames, removal of files and empty folders, the read-only attribute and entry times.
#pragma once

#include "platform/IoError.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace Orvane::Platform::FileSystem {

enum class EntryKind { Missing, File, Folder, Link, Other };

// What the path names itself; a link is reported as a link, never followed. A path below a
// missing entry or below a file is Missing; other failures (no search permission) throw IoError.
EntryKind Inspect(const std::string& path);

// The path's own entry in full, a link not followed. The device and inode name the entry for
// as long as it exists. Any failure, a missing entry included, throws IoError.
struct EntryStatus {
    EntryKind Kind = EntryKind::Missing;
    std::int64_t Size = 0;
    std::chrono::system_clock::time_point LastWrite;
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
};
EntryStatus Status(const std::string& path);

// These follow links, as "does something usable exist here" questions do.
bool FolderExists(const std::string& path);
// Something other than a folder exists at the path.
bool FileExists(const std::string& path);
// This process may read the file: it exists and its permissions let it (access with R_OK).
bool Readable(const std::string& path);

// The text a link holds (relative targets stay relative); none when the path is no link.
std::optional<std::string> LinkTarget(const std::string& path);

// Renames `source` over `target`, replacing an existing target file in one atomic step, then
// flushes the target's folder so that the rename itself survives a crash.
void Replace(const std::string& source, const std::string& target);
// The same rename without the flush, for many renames in one folder made durable by one FlushEntry.
void ReplaceUnflushed(const std::string& source, const std::string& target);
// Waits until everything written on the file system holding the path reaches the disk (syncfs):
// one wait for many new files instead of one for each.
void FlushFileSystem(const std::string& path);

// Waits until the entry of the path in its folder (a new or renamed file or folder) reaches the disk.
void FlushEntry(const std::string& path);

// Whether a failure of Replace may clear up by itself: EBUSY (the entry is in use by the system)
// and ETXTBSY (a file being executed on file systems that refuse to replace it).
bool TransientReplaceFailure(const IoError& failure);

// Removes a file; a missing file is no failure.
void Remove(const std::string& path);
// A second name for an existing file (no copy of its bytes); fails when the new name is taken.
void HardLink(const std::string& existing, const std::string& path);
// Removes a folder that holds nothing; a missing or non-empty folder is a failure.
void RemoveEmptyFolder(const std::string& path);

// The read-only attribute: no write permission bit is set.
bool IsReadOnly(const std::string& path);

// When the entry was made, where the file system records it; none where it does not.
std::optional<std::chrono::system_clock::time_point> CreationTime(const std::string& path);
std::chrono::system_clock::time_point LastWriteTime(const std::string& path);

}
