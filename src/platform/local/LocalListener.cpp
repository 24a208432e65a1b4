// The listening end of a Unix domain stream socket in a folder: clients of this user only.
#include "platform/local/LocalListener.h"

#include "platform/IoError.h"
#include "platform/local/LocalAddress.h"

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Orvane::Platform {

namespace {

// Clients that may wait while one is served; more find the queue full and try again.
constexpr int WaitingClients = 4;

}

LocalListener LocalListener::Listen(const std::string& folder, const std::string& name)
{
    const FileDescriptor opened = LocalAddress::OpenFolder(folder);
    // The process id keeps two listeners of one process family from sharing the temporary name.
    const std::string temporary = "." + name + "." + std::to_string(getpid());
    const std::string path = folder + "/" + name;
    const sockaddr_un address = LocalAddress::Inside(opened, temporary);
    // Left by a dead process that had the same id.
    if (unlinkat(opened.Get(), temporary.c_str(), 0) != 0 && errno != ENOENT) {
        throw IoError::FromErrno(errno, "unlink", folder + "/" + temporary);
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        throw IoError::FromErrno(errno, "socket", path);
    }
    FileDescriptor listening(fd, path);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        throw IoError::FromErrno(errno, "bind", path);
    }
    if (::listen(fd, WaitingClients) != 0 || renameat(opened.Get(), temporary.c_str(), opened.Get(), name.c_str()) != 0) {
        const int failure = errno;
        unlinkat(opened.Get(), temporary.c_str(), 0);
        throw IoError::FromErrno(failure, "listen", path);
    }
    return LocalListener(std::move(listening));
}

std::optional<LocalStream> LocalListener::Accept(const std::stop_token& stop)
{
    for (;;) {
        if (SocketWait::For(socket_.Get(), POLLIN, SocketWait::Clock::time_point::max(), stop)
            == SocketWait::Outcome::Stopped) {
            return std::nullopt;
        }
        const int fd = accept4(socket_.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            // Gone again before it was taken, or a passing interruption: wait for the next one.
            if (errno == EAGAIN || errno == ECONNABORTED || errno == EINTR) {
                continue;
            }
            throw IoError::FromErrno(errno, "accept", socket_.Path());
        }
        LocalStream client(FileDescriptor(fd, socket_.Path()));
        if (client.PeerUser() == geteuid()) {
            return client;
        }
    }
}

}
