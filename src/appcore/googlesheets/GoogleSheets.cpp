// The settings and shared client of the sheet downloads, the link tests, and the download with its
// deadline and redirects.
#include "appcore/googlesheets/GoogleSheets.h"

#include "appcore/googlesheets/SheetAnswer.h"
#include "appcore/googlesheets/SheetLinks.h"
#include "appcore/googlesheets/SheetMessages.h"
#include "appcore/googlesheets/StopAfter.h"
#include "core/services/ServiceSlot.h"
#include "core/services/TamselError.h"
#include "platform/IoError.h"
#include "platform/https/HttpFailure.h"
#include "platform/https/HttpsClient.h"
#include "rendering/pdf/CancelledError.h"

#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <utility>

// File-local helpers in a namespace of their own: appcore compiles in unity batches.
namespace Tamsel::SheetDownloads {
namespace {

using Orvane::Platform::HttpFailure;
using Orvane::Platform::HttpResponse;
using Orvane::Platform::HttpsClient;
using Orvane::Platform::IoError;

// Keeps one immutable pair of settings and HTTPS client in a service slot and runs sheet downloads
// over it. A download holds its own shared pointer to the pair, turns the link into an export
// address, then asks for one address after another until an answer brings a body instead of a
// redirect. Configure swaps the pair under the slot's lock, so a running download goes on with the
// one it holds. The caller's stop and the overall deadline reach the transfer through one token,
// and Download tells them apart afterwards.
struct SheetsSetup {
    GoogleSheetsSettings settings;
    HttpsClient client;

    // The views point into this object's settings, so the result must not outlive the setup.
    SheetLinks::Hosts Hosts() const { return {settings.DocumentHost, settings.UserContentSuffix, settings.Port}; }
};

std::shared_ptr<const SheetsSetup> MakeSetup(GoogleSheetsSettings settings)
{
    Orvane::Platform::HttpsClientOptions options;
    // The whole download's deadline is the stop token's; each request has its own until the headers.
    options.headersTimeout = settings.HeadersDeadline;
    // Redirects have to come back to DownloadWith, which checks each target's host before asking
    // for it; a client that followed them itself would skip that check.
    options.followRedirects = false;
    options.certificateAuthorities = settings.CertificateAuthorities;
    options.resolve = settings.Resolve;
    HttpsClient client(std::move(options));
    return std::make_shared<const SheetsSetup>(SheetsSetup {std::move(settings), std::move(client)});
}

// The lock guards the pointer alone: the setup behind it is const and is read without locking. The
// pointer is null until the first use or Configure.
struct SetupInForce {
    std::mutex lock;
    std::shared_ptr<const SheetsSetup> setup;
};

// Makes the default setup under the lock, so concurrent first callers share one client.
std::shared_ptr<const SheetsSetup> CurrentSetup()
{
    const auto slot = Orvane::Core::ServiceSlot<SetupInForce>::Installed();
    const std::scoped_lock guard(slot->lock);
    if (!slot->setup) {
        slot->setup = MakeSetup({});
    }
    return slot->setup;
}

// Hosts from links are lowered before an exact comparison, so a configured host with a capital
// letter could never match.
bool LowerCaseHost(std::string_view host)
{
    return !host.empty() && host.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string_view::npos;
}

// Thrown from the head of a redirect to end its exchange before any of its body.
struct Redirected {
    std::string location;
};

// With a location the body is empty; without one the body is the finished export.
struct Answer {
    std::optional<std::string> location;
    std::vector<unsigned char> body;
};

Answer Fetch(const HttpsClient& client, const std::string& address, const std::stop_token& stop)
{
    Orvane::Platform::HttpRequest request;
    request.url = address;
    request.headers = {{"User-Agent", GoogleSheets::UserAgent}};
    // Set as soon as a head arrives, to tell a transfer that broke off from a server that was
    // never reached.
    bool answered = false;
    SheetAnswer::Body body;
    try {
        client.Stream(request,
            [&](const HttpResponse& head) {
                answered = true;
                if (std::optional<std::string> location = SheetAnswer::Judge(head)) {
                    throw Redirected {std::move(*location)};
                }
                body.Expect(head.contentLength);
            },
            [&](std::span<const unsigned char> piece) { body.Add(piece); }, stop);
    } catch (Redirected& redirect) {
        return {std::move(redirect.location), {}};
    } catch (const HttpFailure&) {
        // Tested before `answered`: a stop that ends the exchange before its head would otherwise
        // be reported as being offline.
        if (stop.stop_requested()) {
            throw CancelledError();
        }
        if (!answered) {
            std::throw_with_nested(
                IoError(std::make_error_code(std::errc::network_unreachable), SheetMessages::Offline));
        }
        throw;
    }
    return {std::nullopt, body.Finish()};
}

std::vector<unsigned char> DownloadWith(const SheetsSetup& setup, std::string_view link, const std::stop_token& stop)
{
    std::string message;
    std::optional<std::string> address = SheetLinks::ExportAddress(link, setup.Hosts(), message);
    if (!address) {
        throw InvalidDataError(message);
    }
    // Attempts 0 to 5 allow five redirects; if the sixth answer is a redirect too, the loop runs
    // out and the download is refused as no access.
    for (int attempt = 0; attempt < GoogleSheets::MostRequests; ++attempt) {
        Answer answer = Fetch(setup.client, *address, stop);
        if (!answer.location) {
            return std::move(answer.body);
        }
        // Resolved against the address just asked for, so a relative location works at any hop.
        address = SheetLinks::RedirectTarget(*address, *answer.location, setup.Hosts());
        if (!address) {
            throw InvalidDataError(SheetMessages::NoAccess);
        }
    }
    throw InvalidDataError(SheetMessages::NoAccess);
}

}
}

namespace Tamsel {

void GoogleSheets::Configure(GoogleSheetsSettings settings)
{
    const std::string& suffix = settings.UserContentSuffix;
    // The length test refuses a lone ".", which has its dot but names no domain.
    if (!SheetDownloads::LowerCaseHost(settings.DocumentHost) || !SheetDownloads::LowerCaseHost(suffix)
        || !suffix.starts_with('.') || suffix.size() < 2) {
        throw InvalidOperationError("GoogleSheets::Configure needs a lower-case host and a suffix with its dot");
    }
    // Built before the lock is taken, so a failure here leaves the setup in force untouched.
    std::shared_ptr<const SheetDownloads::SheetsSetup> setup = SheetDownloads::MakeSetup(std::move(settings));
    const auto slot = Orvane::Core::ServiceSlot<SheetDownloads::SetupInForce>::Installed();
    const std::scoped_lock guard(slot->lock);
    slot->setup = std::move(setup);
}

bool GoogleSheets::IsLink(std::string_view text)
{
    return SheetLinks::IsLink(text, SheetDownloads::CurrentSetup()->settings.DocumentHost);
}

std::optional<std::string> GoogleSheets::CsvAddress(std::string_view link, std::string& message)
{
    return SheetLinks::ExportAddress(link, SheetDownloads::CurrentSetup()->Hosts(), message);
}

std::vector<unsigned char> GoogleSheets::Download(std::string_view link, std::stop_token stop)
{
    const std::shared_ptr<const SheetDownloads::SheetsSetup> setup = SheetDownloads::CurrentSetup();
    // Declared before the relay and the deadline, so it outlives the callback that refers to it. A
    // stop already requested is relayed at once, while the callback is being constructed.
    std::stop_source within;
    const std::stop_callback relay(stop, [&within] { within.request_stop(); });
    const StopAfter deadline(within, setup->settings.Deadline);
    try {
        return SheetDownloads::DownloadWith(*setup, link, within.get_token());
    } catch (const CancelledError&) {
        // Either source ends in CancelledError. If the caller asked to stop, that wins even when
        // the deadline has passed too; otherwise it was the deadline, reported as a timeout with
        // the cancellation nested as its cause.
        if (stop.stop_requested()) {
            throw;
        }
        std::throw_with_nested(
            Orvane::Platform::IoError(std::make_error_code(std::errc::timed_out), SheetMessages::Offline));
    }
}

std::vector<unsigned char> GoogleSheets::DownloadWithin(std::string_view link, std::stop_token stop)
{
    // The temporary shared pointer lives until the call returns, which keeps the setup alive
    // through the download.
    return SheetDownloads::DownloadWith(*SheetDownloads::CurrentSetup(), link, stop);
}

}
