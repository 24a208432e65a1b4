// The TCP connect probe of a network printer's print port, name resolution included in its limit.
#include "appcore/printers/PrinterLink.h"

#include "appcore/work/ProgramWorkers.h"
#include "platform/FileDescriptor.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <future>
#include <memory>
#include <utility>

namespace Tamsel {
namespace {

using Clock = std::chrono::steady_clock;

struct AddressListFree {
    void operator()(addrinfo* list) const { freeaddrinfo(list); }
};
using AddressList = std::unique_ptr<addrinfo, AddressListFree>;

struct Resolution {
    int status = 0;
    AddressList addresses;
};

// Socket errors of this system in the numbering the results use; anything else counts as an
// input/output error, which reads as timed out.
constexpr std::array<std::pair<int, int>, 7> SocketErrors {{
    {ECONNREFUSED, PrinterLink::Refused},
    {ETIMEDOUT, PrinterLink::TimedOut},
    {ENOTCONN, PrinterLink::NotConnected},
    {ENETUNREACH, 10051},
    {ECONNRESET, 10054},
    {EHOSTUNREACH, 10065},
    {EADDRNOTAVAIL, 10049},
}};

int SocketErrorOf(int errnoValue)
{
    for (const auto& [system, number] : SocketErrors) {
        if (system == errnoValue) {
            return number;
        }
    }
    return PrinterLink::TimedOut;
}

int ResolutionErrorOf(int status)
{
    switch (status) {
    case EAI_NONAME:
    case EAI_NODATA:
        return PrinterLink::HostNotFound;
    case EAI_AGAIN:
        return 11002;
    default:
        return PrinterLink::TimedOut;
    }
}

// getaddrinfo takes no time limit and cannot be interrupted: it runs on a worker thread that is left
// to finish alone when the limit runs out, owning its result. The system resolver's own limits
// (resolv.conf's timeout and attempts per server) end it, and the program's end waits for it.
std::optional<Resolution> Resolve(const std::string& host, std::int32_t port, Clock::time_point deadline)
{
    auto resolve = [host, service = std::to_string(port)](std::stop_token) {
        addrinfo hints {};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_NUMERICSERV;
        addrinfo* found = nullptr;
        const int status = getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
        return Resolution {status, AddressList(status == 0 ? found : nullptr)};
    };
    std::future<Resolution> result = ProgramWorkers::Threads().Submit(std::move(resolve));
    if (result.wait_until(deadline) != std::future_status::ready) {
        return std::nullopt;
    }
    return result.get();
}

int RemainingMilliseconds(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Nothing when connected; else the socket error of this address.
std::optional<int> ConnectTo(const addrinfo& address, Clock::time_point deadline)
{
    const Orvane::Platform::FileDescriptor socketFd(
        socket(address.ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0), "socket");
    if (!socketFd.IsOpen()) {
        return SocketErrorOf(errno);
    }
    if (connect(socketFd.Get(), address.ai_addr, address.ai_addrlen) != 0) {
        if (errno != EINPROGRESS) {
            return SocketErrorOf(errno);
        }
        pollfd waiting {socketFd.Get(), POLLOUT, 0};
        const int ready = poll(&waiting, 1, RemainingMilliseconds(deadline));
        if (ready == 0) {
            return PrinterLink::TimedOut;
        }
        if (ready < 0) {
            return SocketErrorOf(errno);
        }
        int failure = 0;
        socklen_t length = sizeof failure;
        if (getsockopt(socketFd.Get(), SOL_SOCKET, SO_ERROR, &failure, &length) != 0) {
            return SocketErrorOf(errno);
        }
        if (failure != 0) {
            return SocketErrorOf(failure);
        }
    }
    sockaddr_storage peer {};
    socklen_t peerLength = sizeof peer;
    if (getpeername(socketFd.Get(), reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0) {
        return PrinterLink::NotConnected;
    }
    return std::nullopt;
}

}

std::optional<int> PrinterLink::Connect(const std::string& host, std::int32_t port, std::chrono::milliseconds limit)
{
    const Clock::time_point deadline = Clock::now() + limit;
    const std::optional<Resolution> resolution = Resolve(host, port, deadline);
    if (!resolution) {
        return TimedOut;
    }
    if (resolution->status != 0) {
        return ResolutionErrorOf(resolution->status);
    }
    // Each address of the name in turn, as long as time is left; the last refusal is the answer.
    int lastError = TimedOut;
    for (const addrinfo* address = resolution->addresses.get(); address != nullptr; address = address->ai_next) {
        if (Clock::now() >= deadline) {
            return TimedOut;
        }
        const std::optional<int> error = ConnectTo(*address, deadline);
        if (!error) {
            return std::nullopt;
        }
        lastError = *error;
        if (lastError == TimedOut) {
            return TimedOut;
        }
    }
    return lastError;
}

}
