/*
 * Sets the soft and hard address-space limits to one value, so an unprivileged process cannot
 * raise its cap again.
 */
#include "platform/processes/ProcessLimits.h"

#include "platform/IoError.h"

#include <cerrno>

#include <sys/resource.h>

namespace Orvane::Platform {

void LimitOwnAddressSpace(std::uint64_t bytes)
{
    const rlimit limit {static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) {
        throw IoError::FromErrno(errno, "setrlimit", "");
    }
}

}
