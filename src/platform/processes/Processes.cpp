// Who a process is: its id and when it started, read from /proc.
#include "platform/processes/Processes.h"

#include "platform/IoError.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace Orvane::Platform::Processes {

namespace {

std::string ReadWhole(const std::string& path)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        throw IoError::FromErrno(errno != 0 ? errno : ENOENT, "open", path);
    }
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

IoError Malformed(const std::string& path)
{
    return IoError::FromErrno(EINVAL, "read", path);
}

long long Number(const std::string& text, const std::string& path)
{
    try {
        return std::stoll(text);
    } catch (const std::logic_error&) {
        throw Malformed(path);
    }
}

// The "btime" line of /proc/stat: the boot time in seconds since 1970.
long long BootSeconds()
{
    const std::string path = "/proc/stat";
    std::istringstream lines(ReadWhole(path));
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("btime ")) {
            return Number(line.substr(6), path);
        }
    }
    throw Malformed(path);
}

// Field 22 of /proc/<pid>/stat: the start in clock ticks after boot. The second field, the
// command name in parentheses, may itself hold spaces and parentheses, so fields are counted
// from the last ")".
long long StartTicksAfterBoot(int pid)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    const std::string text = ReadWhole(path);
    const std::size_t nameEnd = text.rfind(')');
    if (nameEnd == std::string::npos) {
        throw Malformed(path);
    }
    std::istringstream fields(text.substr(nameEnd + 1));
    constexpr int FieldsAfterName = 22 - 2;
    std::string field;
    for (int index = 0; index < FieldsAfterName; ++index) {
        if (!(fields >> field)) {
            throw Malformed(path);
        }
    }
    return Number(field, path);
}

}

int CurrentId()
{
    return static_cast<int>(getpid());
}

std::string Name(int pid)
{
    std::string name = ReadWhole("/proc/" + std::to_string(pid) + "/comm");
    if (name.ends_with('\n')) {
        name.pop_back();
    }
    return name;
}

std::chrono::system_clock::time_point StartTime(int pid)
{
    const long long ticks = StartTicksAfterBoot(pid);
    const long long perSecond = sysconf(_SC_CLK_TCK);
    // Whole seconds and the rest apart: ticks × 10⁹ would overflow after about three years of uptime.
    const auto afterBoot = std::chrono::seconds(ticks / perSecond)
        + std::chrono::nanoseconds(ticks % perSecond * 1'000'000'000 / perSecond);
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::seconds(BootSeconds()) + afterBoot));
}

}
