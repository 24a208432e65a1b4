// HTTPS exchanges with the services the program talks to, over libcurl with certificate checks on.
#pragma once

#include "platform/https/HttpFailure.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace Orvane::Platform {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpsClientOptions {
    // The whole exchange, connection to last byte; zero: no limit beyond the connection's own.
    std::chrono::milliseconds timeout{0};
    // From the start of the exchange until the response headers have arrived (HttpFailureKind::TimedOut
    // after it); zero: none of its own. A deadline over the whole exchange is the caller's stop token.
    std::chrono::milliseconds headersTimeout{0};
    // Redirects are answered as they come unless this is set; followed ones stay on https.
    bool followRedirects = false;
    // Bodies read whole (Send) longer than this fail with HttpFailureKind::TooLarge; negative: no limit.
    std::int64_t bodyLimit = -1;
    // A PEM file of the authorities to trust instead of the system's; for the tests' own authority.
    std::string certificateAuthorities;
    // "host:port:address" entries answered in place of name resolution, so that a stand-in on 127.0.0.1
    // can serve under a service's own host name (libcurl's resolve list).
    std::vector<std::string> resolve;
};

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    HttpHeaders headers;
    std::string body;
};

// The status line and headers; `body` only for Send.
struct HttpResponse {
    int status = 0;
    HttpHeaders headers;
    // The Content-Length the server declared, when it did.
    std::optional<std::int64_t> contentLength;
    std::string body;

    // HttpFailure::FromStatus unless the status lies in 200 to 299.
    void RequireSuccess() const;
    // The first header of the name, compared ignoring ASCII letter case.
    std::optional<std::string> Header(std::string_view name) const;
};

// No cookies are kept. Only https addresses are served (HttpFailureKind::Other for any other scheme).
// Each exchange uses its own connection state, so one client serves any number of threads at once;
// no pool of connections outlives an exchange, so none grows stale. Response headers longer than
// HeaderLimit in all fail with HttpFailureKind::TooLarge. A stop request ends a waiting exchange at
// once. Every failure is an HttpFailure; a status of the server is not one: the caller decides.
class HttpsClient {
public:
    explicit HttpsClient(HttpsClientOptions options);

    // The bytes of one response's status line and headers together.
    static constexpr std::size_t HeaderLimit = 262'144;

    const HttpsClientOptions& Options() const noexcept { return options_; }

    // The response with its whole body. A stop request ends the exchange (HttpFailureKind::Cancelled).
    HttpResponse Send(const HttpRequest& request, std::stop_token stop = {}) const;

    // Streams the body: `head` is called once with the status and headers as soon as the last header
    // has arrived, before any body bytes are taken in (a failure it throws ends the exchange there and
    // passes out unchanged), then `piece` with each part
    // of the body as it arrives (likewise). Gives the response without its body.
    HttpResponse Stream(const HttpRequest& request, const std::function<void(const HttpResponse& head)>& head,
        const std::function<void(std::span<const unsigned char> piece)>& piece, std::stop_token stop = {}) const;

private:
    HttpsClientOptions options_;
};

}
