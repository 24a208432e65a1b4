// A listener on 127.0.0.1 that keeps the bytes of each connection it accepts, in the place of a
// network label printer.
#include "support/TcpByteListener.h"

#include <arpa/inet.h>
#include <cstdint>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// How often the serving thread looks at its stop request while it waits.
constexpr int PollMilliseconds = 20;

// Waits at most 20 ms for the descriptor, so a caller's loop gets back to its stop request that
// often. A timeout and a failed poll both give false, and the caller just asks again.
bool Readable(int fd)
{
    // A hang-up or error also makes poll return above 0, though only POLLIN is asked for; the read
    // that follows then reports it with a count of 0 or less.
    pollfd entry {fd, POLLIN, 0};
    return ::poll(&entry, 1, PollMilliseconds) > 0;
}

}

// Once this returns, a sender can connect at once: after listen the kernel queues connections even
// if the serving thread has not reached its first accept. Any step that fails throws.
TcpByteListener::TcpByteListener(int port, Keeping keeping) : keeping_(keeping)
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    socklen_t length = sizeof address;
    // A port given again after an earlier listener on it closed.
    const int reuse = 1;
    // SO_REUSEADDR has to be set before bind to have an effect on it. The last call overwrites
    // `address` with what was really bound, which is how a port of 0 turns into the number the
    // kernel chose.
    if (listener_ < 0 || ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0
        || ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::listen(listener_, 8) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
    // Started last, when the socket listens and the members Serve uses are ready.
    thread_ = std::jthread([this](std::stop_token stop) { Serve(stop); });
}

TcpByteListener::~TcpByteListener()
{
    // The thread is joined before the listener is closed, so it cannot poll or accept on a
    // descriptor number that has been closed and perhaps given out again.
    thread_.request_stop();
    thread_.join();
    ::close(listener_);
}

// Takes one connection at a time, reading it to its end before the next accept; later senders wait
// in the backlog. Deliveries are therefore numbered in the order they were accepted.
void TcpByteListener::Serve(std::stop_token stop)
{
    while (!stop.stop_requested()) {
        if (!Readable(listener_)) {
            continue;
        }
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            continue;
        }
        Delivery delivery = Receive(connection, stop);
        ::close(connection);
        if (delivery.Size == 0) {
            continue;
        }
        // The lock is taken after the whole connection was read, so a slow sender does not hold up
        // the threads that wait for earlier deliveries.
        const std::lock_guard lock(mutex_);
        deliveries_.push_back(std::move(delivery));
        delivered_.notify_all();
    }
}

// Reads until the sender closes (a count of 0), an error, or a stop request, and returns what came
// up to then.
TcpByteListener::Delivery TcpByteListener::Receive(int connection, const std::stop_token& stop) const
{
    Delivery delivery;
    char buffer[65536];
    while (!stop.stop_requested()) {
        if (!Readable(connection)) {
            continue;
        }
        const ssize_t count = ::read(connection, buffer, sizeof buffer);
        if (count <= 0) {
            break;
        }
        // Counted in both modes, since Serve decides by Size, not by Bytes, whether the connection
        // sent anything.
        delivery.Size += static_cast<std::size_t>(count);
        if (keeping_ == Keeping::Bytes) {
            delivery.Bytes.append(buffer, static_cast<std::size_t>(count));
        }
    }
    return delivery;
}

// The caller holds the lock and has it again on return, so it can read the delivery straight away.
// Index 0 needs one delivery, index 2 needs three.
bool TcpByteListener::WaitFor(std::unique_lock<std::mutex>& lock, std::size_t index, std::chrono::milliseconds timeout)
{
    return delivered_.wait_for(lock, timeout, [&] { return deliveries_.size() > index; });
}

// With Keeping::CountOnly a delivery that arrived gives an empty string, not nullopt.
std::optional<std::string> TcpByteListener::WaitForDelivery(std::size_t index, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    if (!WaitFor(lock, index, timeout)) {
        return std::nullopt;
    }
    // Copied while the lock is held: a push_back in Serve may move the vector's elements.
    return deliveries_[index].Bytes;
}

std::optional<std::size_t> TcpByteListener::WaitForDeliverySize(std::size_t index, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    if (!WaitFor(lock, index, timeout)) {
        return std::nullopt;
    }
    return deliveries_[index].Size;
}
