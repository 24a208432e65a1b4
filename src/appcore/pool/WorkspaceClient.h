// The client of the workspace service for one marking-code store: the computer registered as a
// station of the workspace, its session kept and renewed, and the pool's operations and change feed
// carried as JSON its callers build and read. Blocking: run on a worker.
#pragma once

#include "appcore/pool/StoppableLock.h"
#include "appcore/pool/WorkspaceFailure.h"
#include "core/json/Json.h"
#include "platform/https/HttpsClient.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace Tamsel {

class HonestCodeStore;

class WorkspaceClient {
public:
    using Failure = WorkspaceFailure;

    struct Services {
        // The device identity, an object with at least the texts "deviceId" and "fingerprint"; none
        // when the host has none.
        std::function<std::optional<Orvane::Core::Json>()> identity;
        // Milliseconds of a monotonic clock; the system's steady clock when not given.
        std::function<std::int64_t()> ticks;
        // One exchange with the service; the shared client of the settings when not given.
        std::function<Orvane::Platform::HttpResponse(const Orvane::Platform::HttpRequest&, std::stop_token)> exchange = {};
    };

    struct Answer {
        // The body when it is a JSON object.
        std::optional<Orvane::Core::Json> body;
        int status = 0;
    };

    static constexpr std::int64_t FreshFor = 3'590'000;
    static constexpr std::int64_t LocalFor = 3'600'000; // an hour
    static constexpr const char* Platform = "Linux";

    WorkspaceClient(const HonestCodeStore& store, Services services);

    // One exchange with no look at the status: POST with a body, GET without; the session token,
    // when given, as the "Device" authorization. Transport failures and the time-out are
    // "UNAVAILABLE"; the caller's stop is CancelledError.
    Answer Send(std::string_view operation, const std::optional<Orvane::Core::Json>& body,
        const std::optional<std::string>& token, std::stop_token stop) const;

    // Whether a session is open (false: local mode); takes the request lock.
    bool Session(std::stop_token stop);
    // The answer of a successful request; a session opened or renewed first as needed.
    Orvane::Core::Json Request(std::string_view operation, const std::optional<Orvane::Core::Json>& body, std::stop_token stop);
    Orvane::Core::Json Changes(std::string_view stream, std::int64_t since, std::stop_token stop);
    Orvane::Core::Json Ops(std::string_view stream, const Orvane::Core::Json& ops, std::stop_token stop);

    // The station the session was opened for; empty before the first session.
    std::string Station() const;
    // The "workspace" object of the last session opened; none in local mode or before.
    std::optional<Orvane::Core::Json> Workspace() const;

    // Every byte but the unreserved ones of RFC 3986 percent-encoded.
    static std::string EscapeData(std::string_view text);

private:
    // Under the request lock.
    bool Connect(std::stop_token stop);
    void Forget();
    std::int64_t Now() const;

    const HonestCodeStore& store_;
    Services services_;
    // One exchange at a time.
    StoppableLock requests_;
    mutable std::mutex state_;
    std::string deviceId_;
    std::optional<std::string> token_;
    std::string station_;
    std::optional<Orvane::Core::Json> workspace_;
    std::int64_t freshUntil_ = 0;
    std::int64_t retryNotBefore_ = 0;
};

}
