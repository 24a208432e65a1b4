// A connection to a listener on 127.0.0.1, as a program talks to a network label printer: bytes
// sent in order, the connection closed with its owner.
#pragma once

#include <string_view>

namespace TestSupport {

class LoopbackClient {
public:
    // Fails with std::runtime_error when nothing listens on the port.
    explicit LoopbackClient(int port);
    LoopbackClient(const LoopbackClient&) = delete;
    LoopbackClient& operator=(const LoopbackClient&) = delete;
    ~LoopbackClient();

    // All of the bytes, in as many writes as the socket takes.
    void Send(std::string_view bytes) const;

private:
    int socket_ = -1;
};

}
