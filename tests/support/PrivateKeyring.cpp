// A GNOME Keyring of the test's own on a private session bus.
#include "support/PrivateKeyring.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace TestSupport {
namespace {

using namespace std::chrono_literals;

// Starts gnome-keyring-daemon through a shell on the given private bus and holds the constructor
// until the Secret Service name has an owner there. Each round of that wait runs dbus-send once,
// in ServiceOwned, and looks for the answer in a file. The password, runtime folder, log and
// answer file all lie in the data folder.
constexpr auto StartLimit = 10s;
constexpr const char* Password = "keyring test password";

std::string TextOf(const std::string& file)
{
    std::ifstream stream(file);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

bool ServiceOwned(const std::string& address, const std::string& answerFile)
{
    // SpawnedProgram appends to its output file, so an answer left from the round before would be
    // read again.
    std::filesystem::remove(answerFile);
    SpawnedProgram ask({"dbus-send", "--bus=" + address, "--print-reply", "--dest=org.freedesktop.DBus", "/",
                           "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.secrets"},
        {}, answerFile);
    ask.WaitFor(5s);
    return TextOf(answerFile).find("boolean true") != std::string::npos;
}

}

bool PrivateKeyring::Available()
{
    return PrivateSessionBus::Available() && OnPath("gnome-keyring-daemon") && OnPath("dbus-send");
}

PrivateKeyring::PrivateKeyring(const PrivateSessionBus& bus, const std::string& dataFolder, Login login)
{
    const std::string runtime = dataFolder + "/run";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    const std::string passwordFile = dataFolder + "/password";
    std::ofstream(passwordFile) << Password;
    // The daemon reads the password on its standard input, which SpawnedProgram ties to /dev/null.
    const std::string unlock = login == Login::Unlocked ? " --unlock" : "";
    // The exec puts the daemon in the shell's process, so daemon_ waits for and signals the daemon
    // itself. The file's path travels as $0, not in the script text, so spaces or quotes in it
    // need no escaping.
    daemon_ = std::make_unique<SpawnedProgram>(
        std::vector<std::string> {"sh", "-c",
            "exec gnome-keyring-daemon --foreground --components=secrets" + unlock + " < \"$0\"", passwordFile},
        SpawnedProgram::Variables {{"DBUS_SESSION_BUS_ADDRESS", bus.Address()}, {"XDG_DATA_HOME", dataFolder},
            {"XDG_RUNTIME_DIR", runtime}, {"HOME", dataFolder}},
        dataFolder + "/daemon.log");
    const auto deadline = std::chrono::steady_clock::now() + StartLimit;
    while (!ServiceOwned(bus.Address(), dataFolder + "/owner.txt")) {
        // A zero limit looks just once whether the daemon has ended. The optional is true even for
        // exit status 0, so an early end fails at once instead of using up the 10 seconds.
        if (std::chrono::steady_clock::now() >= deadline || daemon_->WaitFor(0ms)) {
            throw std::runtime_error("gnome-keyring-daemon did not take the Secret Service name: "
                + TextOf(dataFolder + "/daemon.log"));
        }
        std::this_thread::sleep_for(50ms);
    }
}

}
