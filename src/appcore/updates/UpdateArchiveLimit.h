// The largest update archive the program downloads, verifies or installs.
#pragma once

#include <cstdint>

namespace Tamsel {

// 512 MiB: the program folder is far smaller; a larger archive is no update of this program.
inline constexpr std::int64_t UpdateArchiveLimit = 536'870'912;

}
