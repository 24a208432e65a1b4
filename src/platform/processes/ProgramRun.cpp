// Running another program by its argument vector with posix_spawn: no shell, no command line.
#include "platform/processes/ProgramRun.h"

#include "platform/files/FileDescriptor.h"
#include "platform/IoError.h"
#include "platform/processes/ProgramEnvironment.h"
#include "platform/processes/SpawnPlumbing.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>


namespace Orvane::Platform {

namespace {

using Clock = std::chrono::steady_clock;

bool IsExecutableFile(const std::string& path)
{
    struct stat entry {};
    return ::stat(path.c_str(), &entry) == 0 && S_ISREG(entry.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Reads whatever the open pipes hold until both are at their end, the child has been reaped and
// its pipes drained, or the deadline passes. Answers why it stopped early when the caller stopped
// the run or a stream outgrew the limit; the child is still running then.
std::optional<ProgramResult::Ending> Collect(std::array<FileDescriptor*, 2> pipes, std::array<std::string*, 2> sinks,
    Clock::time_point deadline, const ProgramRequest& request, const std::function<bool()>& reaped)
{
    constexpr auto Slice = std::chrono::milliseconds(20);
    std::array<char, 4096> buffer {};
    while (Clock::now() < deadline) {
        if (request.Stop.stop_requested()) {
            return ProgramResult::Ending::Cancelled;
        }
        std::array<pollfd, 2> watched {};
        nfds_t count = 0;
        std::array<std::size_t, 2> which {};
        for (std::size_t i = 0; i < pipes.size(); ++i) {
            if (pipes[i] != nullptr && pipes[i]->IsOpen()) {
                watched[count] = pollfd {pipes[i]->Get(), POLLIN, 0};
                which[count++] = i;
            }
        }
        if (count == 0) {
            return std::nullopt;
        }
        // Asked before the poll: a child that had ended by then has written all it will, so a poll
        // that then finds nothing to read means its output is all read. Asked after, a child that
        // wrote and ended between the two would lose what is still in the pipe.
        const bool ended = reaped();
        const int ready = ::poll(watched.data(), count, static_cast<int>(Slice.count()));
        if (ready < 0 && errno != EINTR) {
            throw IoError::FromErrno(errno, "poll", "");
        }
        bool drained = true;
        for (nfds_t k = 0; k < count && ready > 0; ++k) {
            if (watched[k].revents == 0) {
                continue;
            }
            drained = false;
            const ssize_t length = ::read(watched[k].fd, buffer.data(), buffer.size());
            if (length > 0) {
                sinks[which[k]]->append(buffer.data(), static_cast<std::size_t>(length));
                if (request.OutputLimit > 0 && sinks[which[k]]->size() > request.OutputLimit) {
                    return ProgramResult::Ending::OutputTooLarge;
                }
            } else if (length == 0 || errno != EINTR) {
                pipes[which[k]]->Close();
            }
        }
        // A grandchild may keep a pipe open after the child has gone; what it has written so far is kept.
        if (drained && ended) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

}

std::optional<std::string> FindProgram(const std::string& name)
{
    if (name.empty()) {
        return std::nullopt;
    }
    if (name.find('/') != std::string::npos) {
        return IsExecutableFile(name) ? std::optional<std::string>(name) : std::nullopt;
    }
    const char* searchPath = std::getenv("PATH");
    const std::string_view folders = searchPath != nullptr ? searchPath : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string_view folder = folders.substr(start, end - start);
        // An empty entry means the current folder, which we never search: a file dropped there must not run.
        if (!folder.empty() && folder.front() == '/') {
            const std::string candidate = std::string(folder) + "/" + name;
            if (IsExecutableFile(candidate)) {
                return candidate;
            }
        }
        start = end + 1;
    }
    return std::nullopt;
}

ProgramResult RunProgram(const ProgramRequest& request)
{
    if (request.Arguments.empty()) {
        throw std::invalid_argument("RunProgram needs the program's name");
    }
    const std::optional<std::string> program = FindProgram(request.Arguments.front());
    if (!program) {
        throw IoError::FromErrno(ENOENT, "find program", request.Arguments.front());
    }

    FileActions actions;
    if (!request.InheritInput) {
        actions.Open(STDIN_FILENO, "/dev/null", O_RDONLY);
    }
    std::optional<Pipe> output;
    std::optional<Pipe> errors;
    if (request.CaptureOutput) {
        output = MakePipe();
        errors = MakePipe();
        actions.Duplicate(output->write.Get(), STDOUT_FILENO);
        actions.Duplicate(errors->write.Get(), STDERR_FILENO);
    } else {
        actions.Open(STDOUT_FILENO, "/dev/null", O_WRONLY);
        actions.Open(STDERR_FILENO, "/dev/null", O_WRONLY);
    }

    std::vector<std::string> arguments = request.Arguments;
    std::vector<std::string> environment = ChildEnvironment(request.Environment);
    std::vector<char*> argv = NullEndedPointers(arguments);
    std::vector<char*> envp = NullEndedPointers(environment);
    SpawnAttributes attributes;
    attributes.OwnProcessGroup();
    pid_t child = -1;
    if (const int status = ::posix_spawn(&child, program->c_str(), actions.Get(), attributes.Get(), argv.data(), envp.data());
        status != 0) {
        throw IoError::FromErrno(status, "posix_spawn", *program);
    }

    const Clock::time_point deadline = Clock::now() + request.TimeLimit;
    ProgramResult result;
    int waitStatus = 0;
    bool ended = false;
    const auto reap = [&] {
        if (!ended) {
            ended = ::waitpid(child, &waitStatus, WNOHANG) == child;
        }
        return ended;
    };
    const auto killed = [&](ProgramResult::Ending why) {
        // The group's id is the child's: whatever it started goes with it.
        ::kill(-child, SIGKILL);
        ::waitpid(child, &waitStatus, 0);
        result.End = why;
        return result;
    };
    if (request.CaptureOutput) {
        output->write.Close();
        errors->write.Close();
        if (const auto early = Collect({&output->read, &errors->read}, {&result.Output, &result.Errors}, deadline,
                request, reap);
            early && !ended) {
            return killed(*early);
        } else if (early) {
            result.End = *early;
            return result;
        }
    }
    while (!reap() && Clock::now() < deadline) {
        if (request.Stop.stop_requested()) {
            return killed(ProgramResult::Ending::Cancelled);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!ended) {
        return killed(ProgramResult::Ending::TimedOut);
    }
    if (WIFSIGNALED(waitStatus)) {
        result.End = ProgramResult::Ending::Signalled;
        result.Status = WTERMSIG(waitStatus);
    } else {
        result.Status = WEXITSTATUS(waitStatus);
    }
    return result;
}

}
