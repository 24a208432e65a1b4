// Waiting for a socket to become ready, until a deadline or until the waiter is asked to stop.
#include "platform/local/SocketWait.h"

#include "platform/files/FileDescriptor.h"
#include "platform/IoError.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <optional>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace Orvane::Platform::SocketWait {

namespace {

// Milliseconds for poll: -1 without a deadline, rounded up so a wait never ends before its deadline.
int PollTimeout(Clock::time_point deadline)
{
    if (deadline == Clock::time_point::max()) {
        return -1;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(left > INT_MAX ? INT_MAX : left);
}

}

Outcome For(int fd, short events, Clock::time_point deadline, const std::stop_token& stop)
{
    // An event counter the stop request signals, so that the wait needs no polling ticks.
    std::optional<FileDescriptor> wake;
    if (stop.stop_possible()) {
        const int counter = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (counter < 0) {
            throw IoError::FromErrno(errno, "eventfd", "stop signal");
        }
        wake.emplace(counter, "stop signal");
    }
    const auto signalWake = [&wake] {
        const std::uint64_t one = 1;
        (void)!::write(wake->Get(), &one, sizeof one);
    };
    std::optional<std::stop_callback<decltype(signalWake)>> signal;
    if (wake) {
        signal.emplace(stop, signalWake);
    }
    pollfd watched[2] {{fd, events, 0}, {wake ? wake->Get() : -1, POLLIN, 0}};
    for (;;) {
        if (stop.stop_requested()) {
            return Outcome::Stopped;
        }
        const int timeout = PollTimeout(deadline);
        const int ready = ::poll(watched, wake ? 2 : 1, timeout);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw IoError::FromErrno(errno, "poll", "socket");
        }
        if (stop.stop_requested()) {
            return Outcome::Stopped;
        }
        if (watched[0].revents != 0) {
            return Outcome::Ready;
        }
        if (ready == 0 && timeout == 0) {
            return Outcome::TimedOut;
        }
    }
}

Clock::time_point After(std::chrono::milliseconds limit)
{
    const Clock::time_point now = Clock::now();
    const auto room = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::time_point::max() - now);
    return limit >= room ? Clock::time_point::max() : now + limit;
}

}
