// Sends one support report to the vendor's support endpoint.
#pragma once

#include "core/json/JsonFwd.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <stop_token>
#include <string>

namespace Tamsel {

class ReportSender {
public:
    ReportSender() = delete;

    static constexpr std::chrono::seconds Timeout{20};
    // UTF-16 units of the comment that are sent; the fingerprint covers all of it.
    static constexpr std::size_t CommentLimit = 2000;

    // The request body: "id", "text", "comment" (cut), "version", "platform" ("Linux"), "consent"
    // (true), in this order. No per-device identity exists, so "device" is never sent.
    static Orvane::Core::Json Payload(const std::string& id, const std::string& text, const std::string& comment);

    // Blocks: run on a worker. POSTs the report to the base address (none: the setup's endpoint)
    // followed by "/support/reports" through the reports client, made once per set of services
    // with a 20 s time-out; true only when the server acknowledged this report's identifier, which
    // is then forgotten. No answer, a refused connection, the time-out, a stop request, a status
    // outside 200 to 299 (redirects included), a body over the client's limit, a malformed address
    // or no acknowledgement: false, and the same report sent again reuses its identifier.
    static bool Send(const std::string& text, const std::optional<std::string>& comment,
        const std::optional<std::string>& apiBase = std::nullopt, std::stop_token stop = {});
};

}
