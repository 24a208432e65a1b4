// Files only the user may read: a folder 0700 and files 0600 of the user's own, refused when they
// are links, belong to someone else or are open to others, and replaced whole.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Orvane::Platform::PrivateFiles {

// Makes the folder 0700 when it is missing (its parent must exist). An existing one is refused
// with IoError when it is a link, no folder, not the user's or open to anyone else.
void EnsureFolder(const std::string& path);

// The file's bytes, or none when it is missing. Refused with IoError: a link, anything but a
// regular file, a file of another user, one that others may read or write, one over `limit` bytes.
std::optional<std::vector<unsigned char>> Read(const std::string& path, std::size_t limit);

// Replaces the file whole: a new 0600 file beside it, flushed and renamed over it, so a reader
// (or a process killed on the way) finds the old bytes or the new ones. A link at the path is
// replaced as an entry, never followed.
void Replace(const std::string& path, std::span<const unsigned char> bytes);

}
