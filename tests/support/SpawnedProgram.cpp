// Programs started beside a test with posix_spawn.
#include "support/SpawnedProgram.h"

#include "platform/processes/ProgramEnvironment.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace TestSupport {
namespace {

using namespace std::chrono_literals;

// Starts programs in process groups of their own, watches for their end and collects what they
// print. The constructor spawns, WaitFor polls and reaps, and the destructor ends a program not
// yet reaped; they share pid_ and outcome_, and a set outcome_ means the program is reaped.
// Decoded puts both kinds of end in one number: exit status 3 gives 3, an end by SIGKILL gives -9.
// RunToEnd wraps one such life around a temporary output file, and FirstLineWithin reads a
// server's first line from a pipe.
int Decoded(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status); }

}

SpawnedProgram::SpawnedProgram(
    const std::vector<std::string>& arguments, const Variables& variables, const std::string& outputFile, std::optional<int> kept)
{
    std::vector<std::string> argumentTexts = arguments;
    std::vector<std::string> environmentTexts = Orvane::Platform::ChildEnvironment(variables);
    std::vector<char*> argv = Orvane::Platform::NullEndedPointers(argumentTexts);
    std::vector<char*> envp = Orvane::Platform::NullEndedPointers(environmentTexts);
    const std::string output = outputFile.empty() ? "/dev/null" : outputFile;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The actions run in the child in the order added, so standard output must be open before it
    // is duplicated to standard error. O_APPEND without O_TRUNC keeps what the file already held.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    if (kept) {
        // A descriptor dup2-ed onto itself loses its close-on-exec flag.
        posix_spawn_file_actions_adddup2(&actions, *kept, *kept);
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own process group, so that a terminal's signals meant for the test do not reach it.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes a new group whose id is the child's pid, which lets the destructor signal the
    // whole group through -pid_.
    posix_spawnattr_setpgroup(&attributes, 0);
    const int failure = posix_spawnp(&pid_, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failure != 0) {
        pid_ = -1;
        throw std::runtime_error("cannot start " + arguments.front() + ": " + std::strerror(failure));
    }
}

SpawnedProgram::~SpawnedProgram()
{
    // Once the program is reaped, its pid may belong to another process, so nothing is signalled.
    if (outcome_) {
        return;
    }
    // The whole group: a program it started itself (gdb's) goes with it.
    ::kill(-pid_, SIGTERM);
    if (!WaitFor(2s)) {
        ::kill(-pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

// The program is checked before the clock, so a limit of 0 still makes one check. waitpid yields
// the end only once, hence outcome_ keeps it for later calls.
std::optional<int> SpawnedProgram::WaitFor(std::chrono::milliseconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!outcome_) {
        int status = 0;
        const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
        if (ended == pid_) {
            outcome_ = Decoded(status);
        } else if (std::chrono::steady_clock::now() >= until) {
            break;
        } else {
            std::this_thread::sleep_for(20ms);
        }
    }
    return outcome_;
}

ProgramRun RunToEnd(const std::vector<std::string>& arguments, std::chrono::milliseconds limit)
{
    std::string output = (std::filesystem::temp_directory_path() / "zq-run-XXXXXX").string();
    const int descriptor = ::mkstemp(output.data());
    if (descriptor < 0) {
        throw std::runtime_error("no file for the program's output: " + std::string(std::strerror(errno)));
    }
    ::close(descriptor);
    ProgramRun run;
    {
        // The inner block's end stops a program that outlasted the limit, before its output is
        // read.
        SpawnedProgram program(arguments, {}, output);
        run.Status = program.WaitFor(limit);
    }
    std::stringstream printed;
    // An empty file sets the failbit of printed here, but str() still gives an empty text.
    printed << std::ifstream(output).rdbuf();
    run.Output = printed.str();
    std::filesystem::remove(output);
    return run;
}

bool OnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        // Empty entries are skipped: PATH /usr/bin::/bin tries two folders, and an unset PATH
        // tries none.
        if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

std::string FirstLineWithin(int descriptor, std::chrono::seconds limit, const std::string& failure)
{
    std::string text;
    const auto until = std::chrono::steady_clock::now() + limit;
    while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
        pollfd ready {.fd = descriptor, .events = POLLIN, .revents = 0};
        // Waits of 200 ms bring the loop back to its deadline, and an interrupted poll is tried
        // again.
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
        throw std::runtime_error(failure);
    }
    // One read may bring more than the first line; what follows the line break is dropped.
    return text.substr(0, text.find('\n'));
}

}
