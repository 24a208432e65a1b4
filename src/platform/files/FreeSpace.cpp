// The free space of a file system, as far as the user may fill it.
#include "platform/files/FreeSpace.h"

#include "platform/IoError.h"

#include <cerrno>
#include <limits>

#include <sys/statvfs.h>

namespace Orvane::Platform::FreeSpace {

// Multiplies the blocks open to the user by the fragment size in unsigned arithmetic, and answers
// with the largest signed 64-bit value where the product would not fit.
std::int64_t AvailableToUser(const std::string& path)
{
    struct statvfs system {};
    if (statvfs(path.c_str(), &system) != 0) {
        throw IoError::FromErrno(errno, "statvfs", path);
    }
    const auto blocks = static_cast<unsigned long long>(system.f_bavail);
    const auto blockSize = static_cast<unsigned long long>(system.f_frsize);
    constexpr auto largest = static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max());
    // Dividing tests the product without forming it: at 4096 bytes a block the cap applies above
    // 2251799813685247 blocks. A block size of zero skips the division and gives 0.
    if (blockSize != 0 && blocks > largest / blockSize) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(blocks * blockSize);
}

}
