// One connection over a Unix domain stream socket, with every read and write bounded by a deadline.
#pragma once

#include "platform/files/FileDescriptor.h"
#include "platform/local/SocketWait.h"

#include <chrono>
#include <span>
#include <stop_token>
#include <string>

namespace Orvane::Platform {

class LocalStream {
public:
    using Clock = SocketWait::Clock;

    // Connects to the listener at `name` in `folder`. While nothing listens there yet (no socket
    // file, a refused connection, or a full queue of waiting clients) it tries again after
    // `retryPause`, until `limit` has passed: then IoError ETIMEDOUT. Other failures throw at once.
    static LocalStream Connect(const std::string& folder, const std::string& name, std::chrono::milliseconds limit,
        std::chrono::milliseconds retryPause);

    // Takes a connected, non-blocking socket.
    explicit LocalStream(FileDescriptor socket);

    // Fills the whole buffer. IoError ETIMEDOUT when the deadline passes first, ECANCELED when
    // stop is requested first, ECONNRESET when the peer ends the stream first.
    void ReadExact(std::span<unsigned char> buffer, Clock::time_point deadline, const std::stop_token& stop = {});
    // Writes every byte, with the failures of ReadExact (a closed peer is EPIPE or ECONNRESET).
    void WriteAll(std::span<const unsigned char> bytes, Clock::time_point deadline, const std::stop_token& stop = {});

    // The user id of the peer process, as the kernel recorded it when the connection was made.
    unsigned PeerUser() const;

    void Close() { socket_.Close(); }

private:
    void Wait(short events, Clock::time_point deadline, const std::stop_token& stop);

    FileDescriptor socket_;
};

}
