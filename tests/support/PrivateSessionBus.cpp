// A D-Bus session bus of the test's own.
#include "support/PrivateSessionBus.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace TestSupport {
namespace {

using namespace std::chrono_literals;

// Runs a dbus-daemon whose configuration and socket lie in a fresh folder under /tmp. The socket's
// name is the daemon's choice, so the constructor learns the address from a pipe the daemon prints
// it to. The destructor ends the daemon and then removes the folder.
constexpr auto StartLimit = 10s;

}

bool PrivateSessionBus::Available()
{
    return OnPath("dbus-daemon");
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
    // Close-on-exec keeps both ends out of spawned programs; the last constructor argument below
    // lets the write end alone through, under the number given to --print-address.
    if (::pipe2(addressPipe, O_CLOEXEC) != 0) {
        throw std::runtime_error("no pipe for dbus-daemon");
    }
    try {
        daemon_ = std::make_unique<SpawnedProgram>(
            std::vector<std::string> {"dbus-daemon", "--config-file=" + config, "--nofork", "--nopidfile",
                "--print-address=" + std::to_string(addressPipe[1])},
            SpawnedProgram::Variables {}, std::string {}, addressPipe[1]);
        ::close(addressPipe[1]);
        // The daemon writes its address and a line break once it listens.
        address_ = FirstLineWithin(addressPipe[0], StartLimit, "dbus-daemon gave no address");
        ::close(addressPipe[0]);
    } catch (...) {
        ::close(addressPipe[0]);
        // A constructor that throws gets no destructor call, so the folder is removed here.
        std::filesystem::remove_all(folder_);
        throw;
    }
}

PrivateSessionBus::~PrivateSessionBus()
{
    // Members are destroyed only after this body, so without the reset the folder would go while
    // the daemon still listened in it.
    daemon_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

}
