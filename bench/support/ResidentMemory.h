// The process's resident memory now (not its peak), for benchmarks that watch memory grow.
#pragma once

#include <unistd.h>

#include <fstream>

namespace BenchSupport {

// Megabytes resident now, from /proc/self/statm (its second number, in pages); 0 where unreadable.
inline double ResidentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long total = 0;
    long resident = 0;
    if (!(statm >> total >> resident)) {
        return 0;
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

}
