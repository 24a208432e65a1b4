// Starting a program detached: fork, a new session, fork again, then execve in the grandchild.
#include "platform/processes/DetachedProgram.h"

#include "platform/files/FileDescriptor.h"
#include "platform/IoError.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <stdexcept>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Orvane::Platform::DetachedProgram {

namespace {

// posix_spawn would leave the program our child, to be waited for by a thread or a SIGCHLD
// handler; the middle child of a double fork is reaped here at once instead. Between fork and
// execve only async-signal-safe calls are made (the starter may have threads), so everything the
// children need is prepared before the first fork.

// The step of the children that failed, sent back with its errno through the report pipe.
enum class Step : int { Session, Fork, Devices, Folder, Run };

const char* StepName(Step step)
{
    switch (step) {
    case Step::Session:
        return "setsid";
    case Step::Fork:
        return "fork";
    case Step::Devices:
        return "open /dev/null";
    case Step::Folder:
        return "chdir";
    case Step::Run:
        return "execve";
    }
    return "start";
}

using Report = std::array<int, 2>;

[[noreturn]] void Fail(int reportEnd, Step step)
{
    const Report report {static_cast<int>(step), errno};
    (void)!::write(reportEnd, report.data(), sizeof report);
    ::_exit(127);
}

// `folder` is null when the program keeps the starter's working folder.
[[noreturn]] void RunProgram(char* const* argv, const char* folder, const sigset_t& noSignals, int reportEnd)
{
    if (folder != nullptr && ::chdir(folder) != 0) {
        Fail(reportEnd, Step::Folder);
    }
    const int null = ::open("/dev/null", O_RDWR);
    if (null < 0 || ::dup2(null, STDIN_FILENO) < 0 || ::dup2(null, STDOUT_FILENO) < 0
        || ::dup2(null, STDERR_FILENO) < 0) {
        Fail(reportEnd, Step::Devices);
    }
    if (null > STDERR_FILENO) {
        ::close(null);
    }
    // Descriptors the starter opened without close-on-exec are not the program's business; the
    // report pipe already closes on exec. Kernels before 5.11 lack the call: nothing more is closed.
    ::close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC);
    ::sigprocmask(SIG_SETMASK, &noSignals, nullptr);
    ::execve(argv[0], argv, environ);
    Fail(reportEnd, Step::Run);
}

// The middle child: leaves the starter's session, forks the program and ends, so that init
// adopts the program.
[[noreturn]] void RunMiddle(char* const* argv, const char* folder, const sigset_t& noSignals, int reportEnd)
{
    if (::setsid() < 0) {
        Fail(reportEnd, Step::Session);
    }
    const pid_t program = ::fork();
    if (program < 0) {
        Fail(reportEnd, Step::Fork);
    }
    if (program == 0) {
        RunProgram(argv, folder, noSignals, reportEnd);
    }
    ::_exit(0);
}

// The report of a failed child, or none when the pipe ends without one: execve closed it.
bool ReadReport(int readEnd, Report& report)
{
    auto* bytes = reinterpret_cast<char*>(report.data());
    std::size_t filled = 0;
    while (filled < sizeof report) {
        const ssize_t count = ::read(readEnd, bytes + filled, sizeof report - filled);
        if (count == 0) {
            return false;
        }
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw IoError::FromErrno(errno, "read", "pipe");
        }
        filled += static_cast<std::size_t>(count);
    }
    return true;
}

}

void Start(const std::vector<std::string>& arguments, const std::string& workingFolder)
{
    if (arguments.empty()) {
        throw std::invalid_argument("DetachedProgram::Start needs the program's path");
    }
    std::vector<std::string> texts = arguments;
    std::vector<char*> argv;
    for (std::string& text : texts) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);
    const char* folder = workingFolder.empty() ? nullptr : workingFolder.c_str();
    sigset_t noSignals;
    sigemptyset(&noSignals);

    std::array<int, 2> ends {};
    if (::pipe2(ends.data(), O_CLOEXEC) != 0) {
        throw IoError::FromErrno(errno, "pipe", "");
    }
    FileDescriptor readEnd(ends[0], "pipe");
    FileDescriptor writeEnd(ends[1], "pipe");

    const pid_t middle = ::fork();
    if (middle < 0) {
        throw IoError::FromErrno(errno, "fork", arguments.front());
    }
    if (middle == 0) {
        RunMiddle(argv.data(), folder, noSignals, writeEnd.Get());
    }
    writeEnd.Close();
    // ECHILD when the starter ignores SIGCHLD: the system has reaped it then.
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    Report report {};
    if (ReadReport(readEnd.Get(), report)) {
        const auto step = static_cast<Step>(report[0]);
        throw IoError::FromErrno(report[1], StepName(step), step == Step::Folder ? workingFolder : arguments.front());
    }
}

}
