// The one HTTPS client through which the connectors talk to their services: https only, answers
// bounded in size and time, every failure an IntegrationProblem with a text that names the service.
#pragma once

#include "core/json/Json.h"
#include "platform/https/HttpsClient.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

struct IntegrationHttpSettings {
    // For tests: the authority to trust in place of the system's, and "host:port:address" entries
    // answered in place of name resolution.
    std::string CertificateAuthorities {};
    std::vector<std::string> Resolve {};
    // Until an answer's headers are in, and for reading its body from then on; shorter only in tests.
    std::chrono::milliseconds HeadersDeadline = std::chrono::seconds(60);
    std::chrono::milliseconds BodyDeadline = std::chrono::seconds(120);
};

// Blocking: run on a worker. One shared client per set of program services; it keeps no cookies,
// follows no redirect and repeats no request.
class IntegrationHttp {
public:
    IntegrationHttp() = delete;

    static constexpr std::size_t BodyLimit = 33'554'432;
    static constexpr std::size_t JsonDepth = 64;
    static constexpr const char* UserAgent = "Orvane/1.0";

    // Adds the service's own headers to a request.
    using HeaderAction = std::function<void(Orvane::Platform::HttpHeaders& headers)>;

    // Replaces the settings and the shared client; requests under way keep theirs.
    static void Configure(IntegrationHttpSettings settings);

    // The address unchanged when it is an absolute https address; IntegrationProblem "Адрес
    // сервиса должен начинаться с https." for another scheme, std::invalid_argument for no address.
    static std::string Address(std::string_view text);

    // The answer parsed as JSON (never the literal null). Fails with IntegrationProblem (transport,
    // refused status, size, time, unreadable or empty answer) or CancelledError on the caller's stop.
    static Orvane::Core::Json Json(const std::string& method, std::string_view address, const std::string& service,
        const HeaderAction& headers, const std::optional<Orvane::Core::Json>& body, std::stop_token stop);

    // The bytes of a successful answer's body; the address must already be absolute.
    static std::string Send(const std::string& method, const std::string& address, const std::string& service,
        const HeaderAction& headers, const std::optional<Orvane::Core::Json>& body, std::stop_token stop);

    // A successful answer's body as JSON (never the literal null): IntegrationProblem when it is
    // not JSON within the size and depth limits, or is null.
    static Orvane::Core::Json ReadAnswer(std::string_view bytes, const std::string& service);

    // A string's value, a number's or a boolean's JSON text; "" for anything else or none.
    static std::string Text(const Orvane::Core::Json* node);
};

}
