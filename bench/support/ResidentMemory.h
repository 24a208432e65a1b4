// The process's resident memory now, and the fields of its status (the peak among them), for
// benchmarks that watch memory grow.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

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

// A kilobyte field of /proc/self/status ("VmRSS:", "VmHWM:"); 0 where it is missing.
inline std::int64_t StatusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field)) {
            return std::stoll(line.substr(std::string_view(field).size()));
        }
    }
    return 0;
}

}
