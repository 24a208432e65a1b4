// The snapshot files of a document history: looked at and read only through link-checked paths
// and within the snapshot limit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel::DocumentHistorySnapshot {

// The length of the snapshot file; none when nothing but a regular file is there.
// SYMLINK_REFUSED when a link lies on the path.
std::optional<std::int64_t> Length(const std::string& path);

// The file's bytes when it exists and is at most 64 MiB; none otherwise.
std::optional<std::vector<unsigned char>> ReadWithinLimit(const std::string& path);

}
