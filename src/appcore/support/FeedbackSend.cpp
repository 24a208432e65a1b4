// Sends one feedback message to the vendor's support endpoint.
#include "appcore/support/FeedbackForm.h"

#include "appcore/support/SupportDelivery.h"
#include "core/measures/UtcTicks.h"
#include "core/services/ServiceSlot.h"
#include "core/services/TamselError.h"
#include "core/text/WhiteSpaceText.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>

namespace Tamsel {

namespace {

// Turns one feedback form into a POST and the answer into a message for the user, or into no
// message when the feedback got through. The text is checked first; then a fingerprint of the
// kind, the text and the state of the attachments picks the identifier that the body carries. A
// failed attempt leaves that identifier pending in SupportDelivery, so the same feedback sent
// again goes out under it, while an acknowledged delivery clears it. Expected failures end as a
// returned message, not as an exception.
constexpr const char* DeliveryKind = "feedback";

// The feedback client of one set of services, made at its first use.
struct FeedbackClient : SupportClientSlot {};

// The file as it is now: its length and last write time, "-" for what cannot be read, so that a
// changed file makes another message.
void AddFileState(std::vector<std::string>& parts, const std::string& path)
{
    // Both calls below set or clear this code, so a failed length does not spoil the time. A file
    // that is missing adds "-" twice, and the part count per attachment stays the same.
    std::error_code error;
    const std::uintmax_t length = std::filesystem::file_size(path, error);
    parts.push_back(error ? "-" : std::to_string(length));
    const auto written = std::filesystem::last_write_time(path, error);
    if (error) {
        parts.emplace_back("-");
        return;
    }
    parts.push_back(std::to_string(Orvane::Core::UtcTicks(std::chrono::file_clock::to_sys(written))));
}

// Each attachment adds three parts: no files give 2 parts, one file gives 5. The text is trimmed,
// so white space added around it before a retry still counts as the same message.
std::string Fingerprint(std::string_view kind, std::string_view text, const std::vector<FeedbackForm::Attachment>& attachments)
{
    std::vector<std::string> parts {std::string(kind), std::string(WhiteSpaceText::Trim(text))};
    for (const FeedbackForm::Attachment& attachment : attachments) {
        parts.push_back(attachment.Path);
        AddFileState(parts, attachment.Path);
    }
    return SupportDelivery::Key(parts);
}

// The server refused the files: too large, or a 400 that names the file field.
bool RefusedFiles(const Orvane::Platform::HttpResponse& response)
{
    return response.status == 413
        || (response.status == 400 && response.body.find("\"field\":\"file\"") != std::string::npos);
}

}

std::optional<std::string> FeedbackForm::Send(std::string_view kind, std::string_view text,
    const std::vector<Attachment>& attachments, const std::optional<std::string>& apiBase, std::stop_token stop)
{
    // A text that Check objects to ends here, before an identifier is reserved or a file is looked
    // at.
    if (std::optional<std::string> message = Check(text)) {
        return message;
    }
    // A base given by the caller wins even when it is empty, and an empty one means there is
    // nowhere to send.
    const std::string base = apiBase.value_or(SupportDelivery::Setup().endpoint);
    if (base.empty()) {
        return std::string(FailedMessage);
    }
    // Computed once and used for both IdFor and Delivered. Computing it again after the exchange
    // could see a changed file, and the pending identifier would then not be recognised and
    // cleared.
    const std::string fingerprint = Fingerprint(kind, text, attachments);
    const std::string id = SupportDelivery::IdFor(DeliveryKind, fingerprint);
    try {
        const Request body = Body(id, kind, text, attachments);
        Orvane::Platform::HttpRequest request;
        request.method = "POST";
        request.url = SupportDelivery::Address(base, "/support/feedback");
        request.headers = {{"X-Client", "desktop"}, {"Content-Type", body.ContentType}};
        request.body = body.Bytes;
        // Keeps the slot alive during the exchange, since Client returns a reference into it.
        const auto holder = Orvane::Core::ServiceSlot<FeedbackClient>::Installed();
        const auto response = SupportDelivery::Client(*holder, FeedbackForm::Timeout).Send(request, stop);
        if (response.status >= 200 && response.status <= 299) {
            // A 2xx status alone is not success: the body must also confirm this identifier.
            // Otherwise the identifier stays pending for the retry.
            if (!SupportDelivery::Accepted(response.body, id)) {
                return std::string(FailedMessage);
            }
            SupportDelivery::Delivered(DeliveryKind, fingerprint);
            return std::nullopt;
        }
        return std::string(RefusedFiles(response) ? AttachmentMessage : FailedMessage);
    } catch (const TooLarge&) {
        return std::string(AttachmentMessage);
    } catch (const Orvane::Platform::HttpFailure&) {
        return std::string(FailedMessage);
    } catch (const std::filesystem::filesystem_error&) {
        return std::string(FailedMessage);
    } catch (const InvalidOperationError&) {
        return std::string(FailedMessage);
    }
}

}
