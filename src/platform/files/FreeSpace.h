// The free space of a file system, as far as the user may fill it.
#pragma once

#include <cstdint>
#include <string>

namespace Orvane::Platform::FreeSpace {

// The bytes available to an unprivileged user on the file system holding the path (statvfs:
// f_bavail × f_frsize), which leaves out the blocks kept for the administrator. IoError when the
// path can't be looked at.
std::int64_t AvailableToUser(const std::string& path);

}
