// The workspace client: the session opened, reused for its freshness, renewed after a 401 or a new
// station, given up for an hour when the service offers no workspace; every request under one lock.
#include "appcore/pool/WorkspaceClient.h"

#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/host/start/Program.h"
#include "appcore/pool/WorkspaceSessionAnswer.h"
#include "appcore/pool/WorkspaceSettings.h"
#include "core/json/StrictJson.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "rendering/pdf/CancelledError.h"

#include <nlohmann/json.hpp>

#include <chrono>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

// Keeps a session with the service and sends callers' requests through it. A request takes the
// request lock, lets Connect reuse or open a session, sends with its token, and returns the JSON
// object of a 200 answer or throws a failure. Token, station, workspace and freshness are changed
// under a second, briefly held mutex, so Station and Workspace can be read during an exchange. The
// device id and the local-mode pause rely on the request lock alone, which Connect therefore needs
// held. Bodies that are no JSON object become none, leaving the status to decide.
std::optional<Json> ObjectOf(const std::string& bytes)
{
    if (bytes.empty()) {
        return std::nullopt;
    }
    // Makes an oversized body fail with the same exception type as a malformed one, so the handler
    // below turns both into none.
    const auto tooLarge = [] { return std::make_exception_ptr(JsonParseError("answer too large", 0)); };
    try {
        Json parsed = Orvane::Core::StrictJson::ParseValue(bytes, static_cast<std::size_t>(WorkspaceSettings::BodyLimit),
            Orvane::Core::StrictJson::DepthLimit, {tooLarge, {}, {}});
        if (parsed.is_object()) {
            return parsed;
        }
    } catch (const JsonParseError&) {
    } catch (const TamselError&) {
    }
    return std::nullopt;
}

}

WorkspaceClient::WorkspaceClient(const HonestCodeStore& store, Services services) : store_(store), services_(std::move(services))
{
}

std::int64_t WorkspaceClient::Now() const
{
    if (services_.ticks) {
        return services_.ticks();
    }
    // A steady clock does not jump when the system time is set, so the freshness and the pause
    // keep their length.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Works byte by byte on the UTF-8 text: "a/b" becomes "a%2Fb", and a two-byte letter gives two
// escapes.
std::string WorkspaceClient::EscapeData(std::string_view text)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string escaped;
    for (const char c : text) {
        // Where char is signed, a byte such as 0xD1 would be negative and the shift below would
        // index outside the table. As unsigned it gives 13 and 1, written "%D1".
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')
            || byte == '-' || byte == '.' || byte == '_' || byte == '~';
        if (unreserved) {
            escaped += c;
        } else {
            escaped += '%';
            escaped += Hex[byte >> 4];
            escaped += Hex[byte & 0x0F];
        }
    }
    return escaped;
}

WorkspaceClient::Answer WorkspaceClient::Send(std::string_view operation, const std::optional<Json>& body,
    const std::optional<std::string>& token, std::stop_token stop) const
{
    const auto transport = WorkspaceSettings::Shared();
    Orvane::Platform::HttpRequest request;
    request.method = body ? "POST" : "GET";
    request.url = transport->Root + "/workspace/" + std::string(operation);
    request.headers.emplace_back("X-Client", "desktop");
    if (token) {
        // The session reader refuses any token a header cannot carry as it is.
        request.headers.emplace_back("Authorization", "Device " + *token);
    }
    if (body) {
        request.body = Orvane::Core::CompactText(*body);
        request.headers.emplace_back("Content-Type", "application/json; charset=utf-8");
    }
    Orvane::Platform::HttpResponse response;
    try {
        response = services_.exchange ? services_.exchange(request, stop) : transport->Client.Send(request, stop);
    } catch (const Orvane::Platform::HttpFailure&) {
        // A stop also surfaces as a transport failure, so the token is asked first; otherwise a
        // cancelled call would be reported as an unreachable service.
        if (stop.stop_requested()) {
            throw CancelledError();
        }
        throw Failure("UNAVAILABLE");
    }
    // The body is read for every status, because refusals carry their error code in it.
    return {ObjectOf(response.body), response.status};
}

// Clears the token and the workspace together. The station and freshness stay, but without a token
// Connect cannot reuse the session, and Station still gives the last one opened.
void WorkspaceClient::Forget()
{
    const std::scoped_lock guard(state_);
    token_.reset();
    workspace_.reset();
}

// Goes from the cheapest answer to the dearest: the local-mode pause, then the session still
// fresh, then up to two session requests. Returns false for local mode and throws for a refusal or
// a missing identity.
bool WorkspaceClient::Connect(std::stop_token stop)
{
    const auto identity = services_.identity ? services_.identity() : std::nullopt;
    if (!identity || !identity->is_object()) {
        throw Failure("AUTH_REQUIRED");
    }
    const std::string deviceId = Orvane::Core::ValueRules::S(*identity, "deviceId");
    const std::string machine = Orvane::Core::ValueRules::Hash(Orvane::Core::ValueRules::S(*identity, "fingerprint"));
    // The pause and the session belong to the former device, so a changed id drops both and the
    // service is asked again at once.
    if (deviceId != deviceId_) {
        deviceId_ = deviceId;
        retryNotBefore_ = 0;
        Forget();
    }
    if (Now() < retryNotBefore_) {
        return false;
    }
    std::string station = store_.PoolStation(machine, false);
    {
        const std::scoped_lock guard(state_);
        // The station is looked up in the store on every call, so a change there opens a new
        // session even while the old token is fresh.
        if (token_ && station == station_ && Now() < freshUntil_) {
            return true;
        }
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Each attempt starts from a fresh copy of the identity, so the second one carries the
        // replaced station.
        Json body = *identity;
        body["station"] = station;
        body["platform"] = Platform;
        body["version"] = std::to_string(Program::Build);
        const Answer answer = Send("session", body, std::nullopt, stop);
        auto read = WorkspaceSessionAnswer::Read(answer.status, answer.body, station, attempt == 0);
        switch (read.Result) {
        case WorkspaceSessionAnswer::Outcome::Local:
            // Until this tick Connect returns false with no exchange, and Request turns that into
            // FEATURE_OFF.
            retryNotBefore_ = Now() + LocalFor;
            store_.PoolLocalFallback();
            Forget();
            return false;
        case WorkspaceSessionAnswer::Outcome::Moved:
            // Asks the store for the station with the flag set this time and tries once more. The
            // second answer is read with firstAttempt false, so a repeated move becomes a refusal
            // and the loop cannot go on.
            station = store_.PoolStation(machine, true);
            continue;
        case WorkspaceSessionAnswer::Outcome::Refused:
            throw Failure(read.Code);
        case WorkspaceSessionAnswer::Outcome::Open: {
            // The four fields change in one hold of the mutex, so no reader comes in between them.
            const std::scoped_lock guard(state_);
            station_ = station;
            workspace_ = std::move(read.Workspace);
            token_ = std::move(read.Token);
            // Ten seconds short of an hour: a session opened at tick 1000 is reused up to, but not
            // at, tick 3591000.
            freshUntil_ = Now() + FreshFor;
            return true;
        }
        }
    }
    // Unreachable: the second attempt never reads as moved.
    throw Failure("STATION_MOVED");
}

bool WorkspaceClient::Session(std::stop_token stop)
{
    const StoppableLock::Held held(requests_, stop);
    return Connect(stop);
}

// Holds the request lock over both attempts, renewal included, so no other request slips in
// between. The second attempt is made only after a 401.
Json WorkspaceClient::Request(std::string_view operation, const std::optional<Json>& body, std::stop_token stop)
{
    const StoppableLock::Held held(requests_, stop);
    Answer answer;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!Connect(stop)) {
            throw Failure("FEATURE_OFF");
        }
        std::optional<std::string> token;
        {
            const std::scoped_lock guard(state_);
            token = token_;
        }
        answer = Send(operation, body, token, stop);
        if (answer.status == 401 && attempt == 0) {
            const std::scoped_lock guard(state_);
            // Dropping the token is what makes the next Connect open a new session, as the old one
            // may still count as fresh. A second 401 is not retried and ends as a failure below.
            token_.reset();
            continue;
        }
        break;
    }
    // A 200 whose body is no JSON object counts as a failure too; having no error code, it becomes
    // UNAVAILABLE.
    if (answer.status == 200 && answer.body) {
        return std::move(*answer.body);
    }
    const std::string code = WorkspaceSessionAnswer::ErrorCode(answer.body);
    throw Failure(code.empty() ? "UNAVAILABLE" : code);
}

Json WorkspaceClient::Changes(std::string_view stream, std::int64_t since, std::stop_token stop)
{
    // The stream is escaped because it sits in the query, where an "&" of its own would start
    // another parameter: "a&b" from 5 gives "changes?stream=a%26b&since=5".
    return Request("changes?stream=" + EscapeData(stream) + "&since=" + std::to_string(since), std::nullopt, stop);
}

Json WorkspaceClient::Ops(std::string_view stream, const Json& ops, std::stop_token stop)
{
    return Request("ops", Json {{"stream", stream}, {"ops", ops}}, stop);
}

std::string WorkspaceClient::Station() const
{
    const std::scoped_lock guard(state_);
    return station_;
}

std::optional<Json> WorkspaceClient::Workspace() const
{
    const std::scoped_lock guard(state_);
    return workspace_;
}

}
