// What the operating system calls itself, for support reports.
#include "platform/system/SystemDescription.h"

#include <fstream>
#include <optional>

#include <sys/utsname.h>
#include <unistd.h>

namespace Orvane::Platform::SystemDescription {

namespace {

// The value of PRETTY_NAME, its shell quotes removed (the file's values contain no escapes that matter here).
std::optional<std::string> PrettyName()
{
    std::ifstream file("/etc/os-release");
    std::string line;
    constexpr std::string_view Key = "PRETTY_NAME=";
    while (std::getline(file, line)) {
        if (!line.starts_with(Key)) {
            continue;
        }
        std::string value = line.substr(Key.size());
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        if (!value.empty()) {
            return value;
        }
    }
    return std::nullopt;
}

}

std::string Text()
{
    std::string text = PrettyName().value_or("Linux");
    utsname kernel{};
    if (uname(&kernel) == 0) {
        text += ", " + std::string(kernel.sysname) + " " + kernel.release;
    }
    return text;
}

std::string ComputerName()
{
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') {
        return "localhost";
    }
    return name;
}

}
