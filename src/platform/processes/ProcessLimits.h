// Limits a process puts on itself before it reads untrusted input.
#pragma once

#include <cstdint>

namespace Orvane::Platform {

// Caps this process's address space (RLIMIT_AS), so that a runaway allocation fails inside the
// process instead of pressing the whole machine; fails with IoError when the kernel refuses.
void LimitOwnAddressSpace(std::uint64_t bytes);

}
