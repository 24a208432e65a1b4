// A handle on one process, over a pidfd.
#include "platform/processes/ProcessHandle.h"

#include "platform/IoError.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string>

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Orvane::Platform {

namespace {

std::string Described(int pid) { return "pid " + std::to_string(pid); }

}

ProcessHandle ProcessHandle::Open(int pid)
{
    const long fd = syscall(SYS_pidfd_open, pid, 0);
    if (fd < 0) {
        throw IoError::FromErrno(errno, "pidfd_open", Described(pid));
    }
    // pidfd_open sets close-on-exec on its own, so programs started later do not inherit the
    // handle.
    return ProcessHandle(pid, FileDescriptor(static_cast<int>(fd), Described(pid)));
}

void ProcessHandle::Kill()
{
    if (syscall(SYS_pidfd_send_signal, handle_.Get(), SIGKILL, nullptr, 0) != 0) {
        throw IoError::FromErrno(errno, "pidfd_send_signal", handle_.Path());
    }
}

bool ProcessHandle::WaitForExit(std::chrono::milliseconds limit)
{
    // A pidfd becomes readable when its process ends.
    pollfd waited {handle_.Get(), POLLIN, 0};
    // Fixed once before the loop, so that an interrupted wait does not start the limit afresh: a
    // 100 ms limit interrupted after 30 ms polls for at most 70 more.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Held at 0 or above, since poll takes a negative timeout as no limit at all; with 0 it
        // still checks once, so an ended process is seen even past the deadline.
        const int ready = poll(&waited, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
        if (ready > 0) {
            return true;
        }
        if (ready == 0) {
            return false;
        }
        if (errno != EINTR) {
            throw IoError::FromErrno(errno, "poll", handle_.Path());
        }
    }
}

bool ProcessHandle::Exited() noexcept
{
    pollfd waited {handle_.Get(), POLLIN, 0};
    // A failing poll gives -1, which counts as not ended.
    return poll(&waited, 1, 0) > 0;
}

}
