// A listener on 127.0.0.1 that keeps the bytes of each connection it accepts, in the place of a
// network label printer. Connections that send nothing (link probes) are not kept.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class TcpByteListener {
public:
    // What is kept of each connection: its bytes, or (for streams too large to hold) only their count.
    enum class Keeping { Bytes, CountOnly };

    // On an ephemeral port, or on the given one (a printer that comes back at its old address).
    explicit TcpByteListener(int port = 0, Keeping keeping = Keeping::Bytes);
    TcpByteListener(const TcpByteListener&) = delete;
    TcpByteListener& operator=(const TcpByteListener&) = delete;
    ~TcpByteListener();

    int Port() const { return port_; }
    // The device address of a CUPS queue that prints to this listener.
    std::string SocketUri() const { return "socket://127.0.0.1:" + std::to_string(port_); }

    // The bytes of the index-th connection that sent any, once its sender closed it; nothing when it
    // did not arrive within the timeout.
    std::optional<std::string> WaitForDelivery(std::size_t index, std::chrono::milliseconds timeout);
    // The number of bytes of the index-th connection that sent any; nothing when it did not arrive.
    std::optional<std::size_t> WaitForDeliverySize(std::size_t index, std::chrono::milliseconds timeout);

private:
    struct Delivery {
        std::string Bytes;
        std::size_t Size = 0;
    };

    void Serve(std::stop_token stop);
    Delivery Receive(int connection, const std::stop_token& stop) const;
    bool WaitFor(std::unique_lock<std::mutex>& lock, std::size_t index, std::chrono::milliseconds timeout);

    int listener_ = -1;
    int port_ = 0;
    Keeping keeping_;
    std::mutex mutex_;
    std::condition_variable delivered_;
    std::vector<Delivery> deliveries_;
    std::jthread thread_;
};
