// Why an HTTPS exchange failed, in the terms callers turn into user text.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace Orvane::Platform {

enum class HttpFailureKind {
    Status,           // the server answered with a status outside 200 to 299 (RequireSuccess)
    NameResolution,   // the host name could not be resolved
    Connection,       // no connection was made; see SocketFailure
    SecureConnection, // the TLS handshake failed; see Authentication and InputOutput
    ProxyTunnel,      // the proxy refused the tunnel
    TimedOut,         // the time-out of the exchange ran out
    Cancelled,        // a stop was requested
    Transfer,         // the connection broke during the exchange
    TooLarge,         // the body passed the client's limit, or the response headers HttpsClient::HeaderLimit
    Other,            // anything else (a malformed address, a scheme other than https, …)
};

// What the system said when a connection could not be made.
enum class SocketFailure { None, NetworkDown, NetworkUnreachable, TimedOut, HostUnreachable, Refused, Other };

class HttpFailure : public std::runtime_error {
public:
    HttpFailure(HttpFailureKind kind, const std::string& message, SocketFailure socket = SocketFailure::None,
        bool authentication = false, bool inputOutput = false);

    // Kind Status with the server's status, and the message when one is given.
    static HttpFailure FromStatus(int status, const std::string& message = {});

    HttpFailureKind Kind() const noexcept { return kind_; }
    // Kind Status: the server's status.
    std::optional<int> Status() const noexcept { return status_; }
    SocketFailure Socket() const noexcept { return socket_; }
    // SecureConnection: the peer's certificate or identity was not accepted.
    bool Authentication() const noexcept { return authentication_; }
    // SecureConnection: the connection broke during the handshake.
    bool InputOutput() const noexcept { return inputOutput_; }

private:
    HttpFailureKind kind_;
    std::optional<int> status_;
    SocketFailure socket_;
    bool authentication_;
    bool inputOutput_;
};

}
