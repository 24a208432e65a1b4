#include "platform/pdf/PdfGreyPageChild.h"

#include "platform/IoError.h"
#include "platform/processes/ProgramEnvironment.h"
#include "platform/processes/SpawnPlumbing.h"

#include <array>
#include <cerrno>
#include <string>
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
// The unprivileged maximum of /proc/sys/fs/pipe-max-size by default.
constexpr int GreyReplyPipeBytes = 1024 * 1024;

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
    // A page is a few megabytes: a larger pipe wakes us a few times a page, not once every 64 KiB.
    // The system's cap may refuse the size; the default pipe still works.
    ::fcntl(output.read.Get(), F_SETPIPE_SZ, GreyReplyPipeBytes);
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
    // Waits for the reply pipe to hold something; a stop, the time limit or a poll failure ends the child.
    const auto awaitBytes = [&] {
        while (true) {
            if (stop.stop_requested()) {
                Abandon(PdfRefusal::Cancelled);
            }
            if (GreyClock::now() >= deadline) {
                Abandon(PdfRefusal::TimedOut);
            }
            pollfd watched {replies_.Get(), POLLIN, 0};
            const int ready = ::poll(&watched, 1, 20);
            if (ready > 0) {
                return;
            }
            if (ready < 0 && errno != EINTR) {
                Abandon(PdfRefusal::Failed);
            }
        }
    };
    const auto readSome = [&](char* into, std::size_t most) {
        awaitBytes();
        ssize_t length = -1;
        do {
            length = ::read(replies_.Get(), into, most);
        } while (length < 0 && errno == EINTR);
        if (length <= 0) {
            Abandon(PdfRefusal::Failed);
        }
        return static_cast<std::size_t>(length);
    };
    // The line a byte at a time, so that nothing of the pixels after it is taken with it.
    std::string line;
    char byte = 0;
    while (readSome(&byte, 1) == 1 && byte != '\n') {
        line += byte;
        if (line.size() > GreyReplyLineAllowance) {
            Abandon(PdfRefusal::Failed);
        }
    }
    PdfPageReplyHead head;
    try {
        head = ReadPdfPageReplyLine(line);
    } catch (const PdfPageError& refused) {
        if (refused.Refusal() == PdfRefusal::Failed) {
            End();
        }
        throw;
    }
    const std::size_t pixelLimit = static_cast<std::size_t>(PdfMaximumLongestSide) * PdfMaximumLongestSide;
    if (head.PictureBytes > pixelLimit) {
        Abandon(PdfRefusal::TooLarge);
    }
    PdfPageReply reply {head.Facts, std::vector<unsigned char>(head.PictureBytes)};
    for (std::size_t done = 0; done < reply.Picture.size();) {
        done += readSome(reinterpret_cast<char*>(reply.Picture.data()) + done, reply.Picture.size() - done);
    }
    return reply;
}

}
