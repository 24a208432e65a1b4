// Sends one support report to the vendor's support endpoint.
#include "appcore/support/ReportSender.h"

#include "appcore/host/start/Program.h"
#include "appcore/support/SupportDelivery.h"
#include "core/json/Json.h"
#include "core/services/ServiceSlot.h"
#include "core/services/TamselError.h"
#include "core/text/Utf16.h"

#include <array>
#include <memory>
#include <mutex>

namespace Tamsel {

namespace {


// Sends a report as JSON and reduces the outcome to true or false. The text and the comment give a
// fingerprint, the fingerprint gives the identifier, and the identifier goes into the body and is
// looked for in the answer. Delivered runs only after an acknowledgement, so each early return
// after IdFor leaves the identifier pending for a retry.
constexpr const char* Kind = "report";

// The reports client of one set of services, made at its first use.
struct ReportsClient : SupportClientSlot {};

}

Orvane::Core::Json ReportSender::Payload(const std::string& id, const std::string& text, const std::string& comment)
{
    Orvane::Core::Json body = Orvane::Core::Json::object();
    body["id"] = id;
    body["text"] = text;
    // The cut counts UTF-16 units, not bytes or characters: a character outside the basic plane
    // uses two of the 2000.
    body["comment"] = Orvane::Core::Utf16::Prefix(comment, CommentLimit);
    // A display version of "1.4" and a build of 27 give "1.4 (27)".
    body["version"] = Program::DisplayVersion() + " (" + std::to_string(Program::Build) + ")";
    body["platform"] = "Linux";
    body["consent"] = true;
    return body;
}

bool ReportSender::Send(const std::string& text, const std::optional<std::string>& comment,
    const std::optional<std::string>& apiBase, std::stop_token stop)
{
    const std::string base = apiBase.value_or(SupportDelivery::Setup().endpoint);
    if (base.empty()) {
        return false;
    }
    // A missing comment and an empty one give the same fingerprint, hence the same identifier.
    // Comments that differ only after the cut give different ones, although the bodies then carry
    // the same comment.
    const std::array<std::string, 2> parts{text, comment.value_or("")};
    const std::string fingerprint = SupportDelivery::Key(parts);
    const std::string id = SupportDelivery::IdFor(Kind, fingerprint);

    Orvane::Platform::HttpRequest request;
    request.method = "POST";
    request.url = SupportDelivery::Address(base, "/support/reports");
    request.headers = {{"X-Client", "desktop"}, {"Content-Type", "application/json; charset=utf-8"}};
    // Text that is no valid UTF-8 (a driver's name, say) is sent with U+FFFD rather than not at all.
    request.body = Payload(id, text, parts[1]).dump(-1, ' ', false, Orvane::Core::Json::error_handler_t::replace);
    try {
        // Held until the exchange ends, because the client belongs to this slot.
        const auto holder = Orvane::Core::ServiceSlot<ReportsClient>::Installed();
        const auto response = SupportDelivery::Client(*holder, ReportSender::Timeout).Send(request, stop);
        // The status is tested first, so the body of a refusal or a redirect is not parsed.
        if (response.status < 200 || response.status > 299 || !SupportDelivery::Accepted(response.body, id)) {
            return false;
        }
    } catch (const Orvane::Platform::HttpFailure&) {
        return false;
    } catch (const InvalidOperationError&) {
        return false;
    }
    SupportDelivery::Delivered(Kind, fingerprint);
    return true;
}

}
