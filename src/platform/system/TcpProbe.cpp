// The TCP probe over getaddrinfo, a non-blocking connect and poll.
#include "platform/system/TcpProbe.h"

#include "platform/files/FileDescriptor.h"
#include "platform/IoError.h"

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <memory>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

namespace Orvane::Platform::TcpProbe {

namespace {

// Tests a TCP endpoint in two steps: Resolve turns a host and port into socket addresses that
// outlive the resolver's list, and Connect tries one of them against a deadline. Connect starts
// without blocking, waits until the socket is writable, then asks the socket how the attempt
// ended. A failed lookup comes back as a NameFailure, a failed connection as an error code.
struct AddressListFree {
    void operator()(addrinfo* list) const { freeaddrinfo(list); }
};

NameFailure NameFailureOf(int status)
{
    switch (status) {
    case EAI_NONAME:
    case EAI_NODATA:
        return NameFailure::NotFound;
    case EAI_AGAIN:
        return NameFailure::TryAgain;
    default:
        return NameFailure::Other;
    }
}

std::error_code SystemError(int errnoValue)
{
    return {errnoValue, std::generic_category()};
}

}

Resolution Resolve(const std::string& host, std::int32_t port)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    // Without a socket type the resolver may list the same address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const int status = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (status != 0) {
        return Resolution {NameFailureOf(status), {}};
    }
    // Owned only after the status check, since a failed lookup gives no list; from here it is
    // freed even if copying an address throws.
    const std::unique_ptr<addrinfo, AddressListFree> list(found);
    Resolution resolution;
    for (const addrinfo* address = list.get(); address != nullptr; address = address->ai_next) {
        const auto* bytes = reinterpret_cast<const std::byte*>(address->ai_addr);
        // The length depends on the family, on Linux 16 bytes for IPv4 and 28 for IPv6, so it is
        // kept as the size of the vector.
        resolution.Addresses.push_back(Address {address->ai_family, {bytes, bytes + address->ai_addrlen}});
    }
    return resolution;
}

std::optional<std::error_code> Connect(const Address& address, SocketWait::Clock::time_point deadline)
{
    const FileDescriptor socketFd(socket(address.Family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0), "socket");
    if (!socketFd.IsOpen()) {
        return SystemError(errno);
    }
    sockaddr_storage target {};
    // The copy gives connect properly aligned storage, which a vector of bytes does not promise by
    // its type; the length is capped so that the copy cannot overrun it.
    const auto targetLength = static_cast<socklen_t>(std::min(address.Bytes.size(), sizeof target));
    std::memcpy(&target, address.Bytes.data(), targetLength);
    if (connect(socketFd.Get(), reinterpret_cast<const sockaddr*>(&target), targetLength) != 0) {
        // EINPROGRESS means the handshake is still under way; other errors are final. A connect
        // that succeeds at once skips the wait.
        if (errno != EINPROGRESS) {
            return SystemError(errno);
        }
        try {
            if (SocketWait::For(socketFd.Get(), POLLOUT, deadline, {}) == SocketWait::Outcome::TimedOut) {
                return std::make_error_code(std::errc::timed_out);
            }
        } catch (const IoError& failure) {
            return failure.Code();
        }
        int failure = 0;
        socklen_t length = sizeof failure;
        // A socket also becomes writable when its connect fails, so only SO_ERROR tells the
        // outcome: 0 for connected, ECONNREFUSED for a refused port.
        if (getsockopt(socketFd.Get(), SOL_SOCKET, SO_ERROR, &failure, &length) != 0) {
            return SystemError(errno);
        }
        if (failure != 0) {
            return SystemError(failure);
        }
    }
    sockaddr_storage peer {};
    socklen_t peerLength = sizeof peer;
    if (getpeername(socketFd.Get(), reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0) {
        return std::make_error_code(std::errc::not_connected);
    }
    return std::nullopt;
}

}
