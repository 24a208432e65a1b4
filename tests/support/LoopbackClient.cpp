// A connection to a listener on 127.0.0.1.
#include "support/LoopbackClient.h"

#include <cstdint>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace TestSupport {

// Holds one blocking TCP connection: the constructor opens it, Send writes to it and the
// destructor closes it.
LoopbackClient::LoopbackClient(int port)
{
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (socket_ < 0 || ::connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // A constructor that throws gets no destructor call, so the descriptor is closed here if
        // there is one.
        if (socket_ >= 0) {
            ::close(socket_);
        }
        throw std::runtime_error("nothing listens on 127.0.0.1:" + std::to_string(port));
    }
}

LoopbackClient::~LoopbackClient()
{
    ::close(socket_);
}

void LoopbackClient::Send(std::string_view bytes) const
{
    while (!bytes.empty()) {
        // MSG_NOSIGNAL makes a broken connection an error return instead of a SIGPIPE that would
        // end the test program.
        const ssize_t sent = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            throw std::runtime_error("the listener on 127.0.0.1 closed the connection");
        }
        // A send may take only part: if 4 of 10 bytes went, the loop goes on with the other 6.
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

}
