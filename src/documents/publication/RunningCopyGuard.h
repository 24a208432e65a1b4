// What keeps two running copies of the program from overwriting each other's private files: an
// exclusive lock file taken without waiting, and the hashes of the files as this copy last saw them.
#pragma once

#include "platform/files/LockFile.h"

#include <optional>
#include <string>
#include <vector>

namespace Tamsel::RunningCopyGuard {

using Bytes = std::vector<unsigned char>;

inline constexpr const char* AlreadyOpenMessage = "Ziver Quorin уже открыта. Продолжите работу в открытом окне программы.";

// Refuses a link on `guarded` (the file or folder about to be written), creates `folder` and the
// folders above it when missing, refuses a link on the lock path and holds the lock. A lock held
// by another owner fails with InvalidDataError(AlreadyOpenMessage); other failures pass through.
Orvane::Platform::LockFile Lock(const std::string& guarded, const std::string& folder, const std::string& lockPath);

// ValueRules::Hash of the bytes; none when the file was missing.
std::optional<std::string> HashOf(const std::optional<Bytes>& bytes);

// Returns the bytes just read again when their hash is the kept one (both none for a file that
// is still missing); otherwise another copy changed the file: InvalidDataError(AlreadyOpenMessage).
std::optional<Bytes> Unchanged(std::optional<Bytes> reread, const std::optional<std::string>& keptHash);

}
