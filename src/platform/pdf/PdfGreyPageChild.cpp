#include "platform/pdf/PdfGreyPageChild.h"

#include "platform/IoError.h"
#include "platform/processes/ProgramEnvironment.h"
#include "platform/processes/SpawnPlumbing.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Orvane::Platform {

namespace {

using GreyClock = std::chrono::steady_clock;

// The reply line before the pixels is far shorter than this.
constexpr std::size_t GreyReplyLineAllowance = 4096;

// The pixel count the reply line announces: its last field, or none for a refusal or nonsense.
std::optional<std::size_t> AnnouncedGreyLength(std::string_view line)
{
    if (!line.starts_with("facts ")) {
        return std::nullopt;
    }
    const std::string_view last = line.substr(line.rfind(' ') + 1);
    std::size_t length = 0;
    const auto [end, error] = std::from_chars(last.data(), last.data() + last.size(), length);
    return error == std::errc() && end == last.data() + last.size() ? std::optional(length) : std::nullopt;
}

}

PdfGreyPageChild::PdfGreyPageChild(const std::string& program, const std::string& file, std::int32_t longest)
{
    std::array<int, 2> ends {};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data()) != 0) {
        throw IoError::FromErrno(errno, "socketpair", "");
    }
    FileDescriptor ours(ends[0], "socketpair");
    const FileDescriptor theirs(ends[1], "socketpair");
    Pipe output = MakePipe();
    FileActions actions;
    actions.Duplicate(theirs.Get(), STDIN_FILENO);
    actions.Duplicate(output.write.Get(), STDOUT_FILENO);
    actions.Open(STDERR_FILENO, "/dev/null", O_WRONLY);
    std::vector<std::string> arguments {program, "--grey", file, std::to_string(longest)};
    std::vector<std::string> environment = ChildEnvironment({});
    std::vector<char*> argv = NullEndedPointers(arguments);
    std::vector<char*> envp = NullEndedPointers(environment);
    pid_t child = -1;
    if (const int status = ::posix_spawn(&child, program.c_str(), actions.Get(), nullptr, argv.data(), envp.data());
        status != 0) {
        throw IoError::FromErrno(status, "posix_spawn", program);
    }
    pid_ = child;
    requests_ = std::move(ours);
    replies_ = std::move(output.read);
}

PdfGreyPageChild::~PdfGreyPageChild() { End(); }

void PdfGreyPageChild::End() noexcept
{
    if (pid_ < 0) {
        return;
    }
    // Closed quietly: nothing more is read or written on either.
    requests_ = FileDescriptor();
    replies_ = FileDescriptor();
    // An idle child leaves at the end of its input; one still drawing is not waited for.
    int status = 0;
    for (int round = 0; round < 20; ++round) {
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

void PdfGreyPageChild::Abandon(PdfRefusal why)
{
    End();
    throw PdfPageError(why);
}

PdfPageReply PdfGreyPageChild::Draw(std::int32_t page, std::chrono::milliseconds timeLimit, std::stop_token stop)
{
    if (pid_ < 0) {
        throw PdfPageError(PdfRefusal::Failed);
    }
    const std::string request = std::to_string(page) + "\n";
    if (::send(requests_.Get(), request.data(), request.size(), MSG_NOSIGNAL)
        != static_cast<ssize_t>(request.size())) {
        Abandon(PdfRefusal::Failed);
    }
    const GreyClock::time_point deadline = GreyClock::now() + timeLimit;
    const std::size_t pixelLimit = static_cast<std::size_t>(PdfMaximumLongestSide) * PdfMaximumLongestSide;
    std::string reply;
    std::optional<std::size_t> expected;
    std::array<char, 65536> buffer {};
    while (!expected || reply.size() < *expected) {
        if (stop.stop_requested()) {
            Abandon(PdfRefusal::Cancelled);
        }
        if (GreyClock::now() >= deadline) {
            Abandon(PdfRefusal::TimedOut);
        }
        pollfd watched {replies_.Get(), POLLIN, 0};
        const int ready = ::poll(&watched, 1, 20);
        if (ready < 0 && errno != EINTR) {
            Abandon(PdfRefusal::Failed);
        }
        if (ready <= 0) {
            continue;
        }
        // Never past this reply: the next one is read by the next page.
        const std::size_t want = expected ? *expected - reply.size() : 1;
        const ssize_t length = ::read(replies_.Get(), buffer.data(), std::min(want, buffer.size()));
        if (length < 0 && errno == EINTR) {
            continue;
        }
        if (length <= 0) {
            Abandon(PdfRefusal::Failed);
        }
        reply.append(buffer.data(), static_cast<std::size_t>(length));
        if (!expected && reply.back() == '\n') {
            const std::string_view line(reply.data(), reply.size() - 1);
            if (line.starts_with("refused ")) {
                expected = reply.size();
            } else if (const auto announced = AnnouncedGreyLength(line); !announced) {
                Abandon(PdfRefusal::Failed);
            } else if (*announced > pixelLimit) {
                Abandon(PdfRefusal::TooLarge);
            } else {
                expected = reply.size() + *announced;
            }
        } else if (!expected && reply.size() > GreyReplyLineAllowance) {
            Abandon(PdfRefusal::Failed);
        }
    }
    try {
        return ReadPdfPageReply(reply);
    } catch (const PdfPageError& refused) {
        if (refused.Refusal() == PdfRefusal::Failed) {
            End();
        }
        throw;
    }
}

}
