// One connection over a Unix domain stream socket, with every read and write bounded by a deadline.
#include "platform/local/LocalStream.h"

#include "platform/IoError.h"
#include "platform/local/LocalAddress.h"

#include <cerrno>
#include <thread>
#include <utility>

#include <poll.h>
#include <sys/socket.h>

namespace Orvane::Platform {

namespace {

// The states of a listener that is about to exist or busy: worth another try within the limit.
bool NotListeningYet(int failure)
{
    // ENOENT is a name not made yet, ECONNREFUSED a socket file whose listener has ended, EAGAIN a
    // full queue. The last is reported only because the socket is non-blocking; a blocking connect
    // would sleep instead.
    return failure == ENOENT || failure == ECONNREFUSED || failure == EAGAIN;
}

}

LocalStream LocalStream::Connect(const std::string& folder, const std::string& name, std::chrono::milliseconds limit,
    std::chrono::milliseconds retryPause)
{
    const Clock::time_point deadline = SocketWait::After(limit);
    // Must stay open through the whole loop: the address goes through this handle's number, so
    // closing it earlier would break the later tries.
    const FileDescriptor opened = LocalAddress::OpenFolder(folder);
    const sockaddr_un address = LocalAddress::Inside(opened, name);
    const std::string path = folder + "/" + name;
    for (;;) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) {
            throw IoError::FromErrno(errno, "socket", path);
        }
        FileDescriptor connection(fd, path);
        // A Unix domain connect completes at once or fails at once; it never stays in progress.
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            return LocalStream(std::move(connection));
        }
        // Copied at once, since a later call may overwrite errno.
        const int failure = errno;
        if (!NotListeningYet(failure)) {
            throw IoError::FromErrno(failure, "connect", path);
        }
        // Gives up rather than sleep up to the deadline or past it. With a limit of 1000 ms and a
        // pause of 300, tries start near 0, 300, 600 and 900; then 1200 is past 1000, so it throws
        // at about 900. Even a limit of 0 gets one try.
        if (Clock::now() + retryPause >= deadline) {
            throw IoError::FromErrno(ETIMEDOUT, "connect", path);
        }
        std::this_thread::sleep_for(retryPause);
    }
}

LocalStream::LocalStream(FileDescriptor socket) : socket_(std::move(socket)) {}

// Returns only when the socket is ready, so callers have no result to check. Ready also covers a
// hang-up or a socket error, which the recv or send that follows reports.
void LocalStream::Wait(short events, Clock::time_point deadline, const std::stop_token& stop)
{
    switch (SocketWait::For(socket_.Get(), events, deadline, stop)) {
    case SocketWait::Outcome::Ready:
        return;
    case SocketWait::Outcome::TimedOut:
        throw IoError::FromErrno(ETIMEDOUT, "socket wait", socket_.Path());
    case SocketWait::Outcome::Stopped:
        throw IoError::FromErrno(ECANCELED, "socket wait", socket_.Path());
    }
}

void LocalStream::ReadExact(std::span<unsigned char> buffer, Clock::time_point deadline, const std::stop_token& stop)
{
    // Counts across partial reads: 10 bytes arriving as 4 and 6 move it from 0 to 4 to 10. An
    // empty buffer returns without looking at the deadline or stop. After a throw, bytes already
    // taken are gone from the stream, so a second call would start mid-message.
    std::size_t done = 0;
    while (done < buffer.size()) {
        Wait(POLLIN, deadline, stop);
        const ssize_t read = recv(socket_.Get(), buffer.data() + done, buffer.size() - done, MSG_DONTWAIT);
        if (read > 0) {
            done += static_cast<std::size_t>(read);
        } else if (read == 0) {
            // The loop never asks for zero bytes, so a zero result can only be the end of the
            // stream.
            throw IoError::FromErrno(ECONNRESET, "read", socket_.Path());
        } else if (errno != EAGAIN && errno != EINTR) {
            throw IoError::FromErrno(errno, "read", socket_.Path());
        }
    }
}

// Success means the kernel took the bytes, not that the peer has read them.
void LocalStream::WriteAll(std::span<const unsigned char> bytes, Clock::time_point deadline, const std::stop_token& stop)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        Wait(POLLOUT, deadline, stop);
        // MSG_NOSIGNAL: a peer gone away is an error to report, not a SIGPIPE that ends the program.
        const ssize_t written = send(socket_.Get(), bytes.data() + done, bytes.size() - done, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (written >= 0) {
            done += static_cast<std::size_t>(written);
        } else if (errno != EAGAIN && errno != EINTR) {
            throw IoError::FromErrno(errno, "write", socket_.Path());
        }
    }
}

unsigned LocalStream::PeerUser() const
{
    ucred peer {};
    socklen_t size = sizeof peer;
    if (getsockopt(socket_.Get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) {
        throw IoError::FromErrno(errno, "peer credentials", socket_.Path());
    }
    return peer.uid;
}

}
