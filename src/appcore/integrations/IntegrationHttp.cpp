// The HTTPS client of the connectors, over the platform's client.
#include "appcore/integrations/IntegrationHttp.h"

#include "appcore/googlesheets/StopAfter.h"
#include "appcore/googlesheets/WebAddress.h"
#include "appcore/integrations/IntegrationProblem.h"
#include "appcore/integrations/IntegrationRefusal.h"
#include "appcore/network/NetworkFailureText.h"
#include "core/json/Json.h"
#include "core/services/ServiceSlot.h"
#include "rendering/pdf/CancelledError.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace Tamsel {
namespace {

using Orvane::Platform::HttpFailure;
using Orvane::Platform::HttpFailureKind;
using Orvane::Platform::HttpRequest;
using Orvane::Platform::HttpResponse;
using Orvane::Platform::HttpsClient;

// Sends one connector request over HTTPS and returns the body of a 2xx answer, turning transport
// failures and refusals into IntegrationProblem. Json checks the address, passes it to Send and
// parses what comes back. Send works on the setup in force when it starts, a settings and client
// pair that Configure replaces as a whole under a lock. Two deadlines follow each other: the
// client's own until the headers arrive, then a timer over the body.
struct HttpSetup {
    IntegrationHttpSettings settings;
    HttpsClient client;
};

std::shared_ptr<const HttpSetup> MakeHttpSetup(IntegrationHttpSettings settings)
{
    Orvane::Platform::HttpsClientOptions options;
    options.headersTimeout = settings.HeadersDeadline;
    // A 3xx answer comes back as it is, and Send then treats it as a refusal, being outside 200 to
    // 299.
    options.followRedirects = false;
    options.certificateAuthorities = settings.CertificateAuthorities;
    options.resolve = settings.Resolve;
    HttpsClient client(std::move(options));
    return std::make_shared<const HttpSetup>(HttpSetup {std::move(settings), std::move(client)});
}

struct HttpInForce {
    std::mutex lock;
    std::shared_ptr<const HttpSetup> setup;
};

// The returned pointer keeps its setup alive, so a request under way finishes on the old client
// even if Configure installs another. Default settings are put in place on first use when none
// were configured.
std::shared_ptr<const HttpSetup> CurrentHttpSetup()
{
    const auto slot = Orvane::Core::ServiceSlot<HttpInForce>::Installed();
    const std::scoped_lock guard(slot->lock);
    if (!slot->setup) {
        slot->setup = MakeHttpSetup({});
    }
    return slot->setup;
}

std::string AnswerTooLarge(const std::string& service)
{
    return service + " прислал слишком большой ответ.";
}

// A failure before the answer's headers were in: the network text, the caller's stop left a stop.
[[noreturn]] void TransportFailed(const HttpFailure& failure, const HttpSetup& setup, const std::string& service)
{
    const auto inner = std::make_exception_ptr(failure);
    // Send has already ruled out the caller's stop, so both kinds are reported as the headers
    // deadline running out. The seconds shown are whole, any fraction cut off.
    if (failure.Kind() == HttpFailureKind::TimedOut || failure.Kind() == HttpFailureKind::Cancelled) {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(setup.settings.HeadersDeadline).count();
        throw IntegrationProblem("Сервер " + service + " не ответил за " + std::to_string(seconds) +
                " секунд. Проверьте подключение к интернету и повторите.",
            inner);
    }
    const std::string text = NetworkFailureText::ForRequest(failure, service);
    throw IntegrationProblem(text.empty() ? NetworkFailureText::NoConnection : text, inner);
}

}

void IntegrationHttp::Configure(IntegrationHttpSettings settings)
{
    // Built before the lock is taken: if this throws, the previous setup stays in force, and other
    // requests do not wait for it.
    auto setup = MakeHttpSetup(std::move(settings));
    const auto slot = Orvane::Core::ServiceSlot<HttpInForce>::Installed();
    const std::scoped_lock guard(slot->lock);
    slot->setup = std::move(setup);
}

std::string IntegrationHttp::Address(std::string_view text)
{
    const auto address = WebAddress::Parse(text);
    if (!address) {
        throw std::invalid_argument("not an absolute address");
    }
    if (address->Scheme != "https") {
        throw IntegrationProblem("Адрес сервиса должен начинаться с https.");
    }
    return std::string(text);
}

std::string IntegrationHttp::Send(const std::string& method, const std::string& address, const std::string& service,
    const HeaderAction& headers, const std::optional<Orvane::Core::Json>& body, std::stop_token stop)
{
    const auto setup = CurrentHttpSetup();
    HttpRequest request;
    request.method = method;
    request.url = address;
    if (headers) {
        headers(request.headers);
    }
    request.headers.emplace_back("User-Agent", UserAgent);
    if (body) {
        request.body = Orvane::Core::CompactText(*body);
        request.headers.emplace_back("Content-Type", "application/json; charset=utf-8");
    }

    // The exchange's own stop: the caller's, and from the answer's headers on the body's deadline.
    std::stop_source exchange;
    // Runs at once if the caller's stop was requested already. It is declared after exchange and
    // so destroyed before it, which keeps the captured reference valid.
    const std::stop_callback forward(stop, [&exchange] { exchange.request_stop(); });
    std::optional<StopAfter> bodyDeadline;
    std::string bytes;
    bool headersIn = false;
    HttpResponse answer;
    try {
        answer = setup->client.Stream(
            request,
            [&](const HttpResponse& head) {
                // Tells the catch below which phase failed: before this point the headers deadline
                // applied, after it the body's.
                headersIn = true;
                // Refuses by the declared length before any of the body is gathered.
                if (head.contentLength && *head.contentLength > static_cast<std::int64_t>(BodyLimit)) {
                    throw IntegrationProblem(AnswerTooLarge(service));
                }
                bodyDeadline.emplace(exchange, setup->settings.BodyDeadline);
            },
            [&](std::span<const unsigned char> piece) {
                // The length may be undeclared, so the bytes received are counted too. A body of
                // exactly BodyLimit passes; one byte more fails.
                if (bytes.size() + piece.size() > BodyLimit) {
                    throw IntegrationProblem(AnswerTooLarge(service));
                }
                bytes.append(reinterpret_cast<const char*>(piece.data()), piece.size());
            },
            exchange.get_token());
    } catch (const HttpFailure& failure) {
        bodyDeadline.reset();
        // Asks the caller's token, not the exchange's: the body deadline also stops the exchange,
        // and only this check tells the two apart. It must come before the failure kinds are read,
        // or a cancelled call would be reported as a timeout.
        if (stop.stop_requested()) {
            throw CancelledError();
        }
        if (!headersIn) {
            TransportFailed(failure, *setup, service);
        }
        // With the caller's stop excluded and the headers in, this is the answer being cut short
        // by time; other kinds are reported as a broken connection.
        if (failure.Kind() == HttpFailureKind::Cancelled || failure.Kind() == HttpFailureKind::TimedOut) {
            throw IntegrationProblem(service + ": ответ прерван. Повторите попытку позже", std::current_exception());
        }
        throw IntegrationProblem("Соединение с " + service + " прервано. Повторите попытку", std::current_exception());
    }
    // Checked once the body is complete, because the refusal text is made from the status and the
    // body together.
    if (answer.status < 200 || answer.status > 299) {
        throw IntegrationProblem(IntegrationRefusal::Problem(answer, service, bytes));
    }
    return bytes;
}

Orvane::Core::Json IntegrationHttp::Json(const std::string& method, std::string_view address,
    const std::string& service, const HeaderAction& headers, const std::optional<Orvane::Core::Json>& body,
    std::stop_token stop)
{
    // Address runs before Send, so an address that is not https fails before anything goes out.
    return ReadAnswer(Send(method, Address(address), service, headers, body, stop), service);
}

}
