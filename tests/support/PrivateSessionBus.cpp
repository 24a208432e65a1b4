// A D-Bus session bus of the test's own.
#include "support/PrivateSessionBus.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace TestSupport {
namespace {

using namespace std::chrono_literals;

constexpr auto StartLimit = 10s;

// The daemon writes its address and a line break to the descriptor once it listens.
std::string ReadAddress(int descriptor)
{
    std::string text;
    const auto until = std::chrono::steady_clock::now() + StartLimit;
    while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
        pollfd ready {.fd = descriptor, .events = POLLIN, .revents = 0};
        if (::poll(&ready, 1, 200) <= 0) {
            continue;
        }
        char buffer[256];
        const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    if (text.find('\n') == std::string::npos) {
        throw std::runtime_error("dbus-daemon gave no address");
    }
    return text.substr(0, text.find('\n'));
}

}

bool PrivateSessionBus::Available()
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (!folder.empty() && ::access((folder + "/dbus-daemon").c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

PrivateSessionBus::PrivateSessionBus()
{
    char pattern[] = "/tmp/zq-bus-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        throw std::runtime_error("no folder for the bus");
    }
    folder_ = pattern;
    const std::string config = folder_ + "/bus.conf";
    std::ofstream(config) << "<busconfig><type>session</type><listen>unix:dir=" << folder_
                          << "</listen><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                             "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
    int addressPipe[2];
    if (::pipe2(addressPipe, O_CLOEXEC) != 0) {
        throw std::runtime_error("no pipe for dbus-daemon");
    }
    try {
        daemon_ = std::make_unique<SpawnedProgram>(
            std::vector<std::string> {"dbus-daemon", "--config-file=" + config, "--nofork", "--nopidfile",
                "--print-address=" + std::to_string(addressPipe[1])},
            SpawnedProgram::Variables {}, std::string {}, addressPipe[1]);
        ::close(addressPipe[1]);
        address_ = ReadAddress(addressPipe[0]);
        ::close(addressPipe[0]);
    } catch (...) {
        ::close(addressPipe[0]);
        std::filesystem::remove_all(folder_);
        throw;
    }
}

PrivateSessionBus::~PrivateSessionBus()
{
    daemon_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

}
