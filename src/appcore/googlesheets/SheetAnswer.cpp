// What the head of an answer to a sheet download means, and the body kept within the size limit.
#include "appcore/googlesheets/SheetAnswer.h"

#include "appcore/googlesheets/SheetMessages.h"
#include "core/services/TamselError.h"
#include "core/text/WhiteSpaceText.h"
#include "platform/IoError.h"
#include "platform/https/AsciiCase.h"
#include "platform/https/HttpFailure.h"

#include <algorithm>
#include <exception>
#include <string_view>
#include <system_error>

namespace Tamsel::SheetAnswer {
namespace {

using Orvane::Platform::HttpFailure;

// The media type's text ("text/html" of "text/html; charset=utf-8") holds "html" in any letter case:
// a sign-in or error page rather than the table.
bool IsPage(const Orvane::Platform::HttpResponse& head)
{
    const std::optional<std::string> type = head.Header("Content-Type");
    if (!type) {
        return false;
    }
    const std::string_view media = std::string_view(*type).substr(0, type->find(';'));
    for (std::size_t at = 0; at + 4 <= media.size(); ++at) {
        if (Orvane::Platform::EqualIgnoringAsciiCase(media.substr(at, 4), "html")) {
            return true;
        }
    }
    return false;
}

[[noreturn]] void NotReceived(int status)
{
    try {
        throw HttpFailure::FromStatus(status, "Google answered " + std::to_string(status));
    } catch (const HttpFailure&) {
        std::throw_with_nested(
            Orvane::Platform::IoError(std::make_error_code(std::errc::io_error), SheetMessages::NotReceived));
    }
}

}

std::optional<std::string> Judge(const Orvane::Platform::HttpResponse& head)
{
    const int status = head.status;
    if (status >= 300 && status <= 399) {
        // An empty Location names nothing to go to.
        if (std::optional<std::string> location = head.Header("Location"); location && !location->empty()) {
            return location;
        }
    }
    if (status == 404) {
        throw InvalidDataError(SheetMessages::NotFound);
    }
    if (status == 400 || status == 401 || status == 403) {
        throw InvalidDataError(SheetMessages::NoAccess);
    }
    if (status < 200 || status > 299) {
        NotReceived(status);
    }
    if (IsPage(head)) {
        throw InvalidDataError(SheetMessages::NoAccess);
    }
    if (head.contentLength && *head.contentLength > SizeLimit) {
        throw InvalidDataError(SheetMessages::TooLarge);
    }
    return std::nullopt;
}

void Body::Expect(std::optional<std::int64_t> length)
{
    if (length && *length > 0 && *length <= SizeLimit) {
        bytes_.reserve(static_cast<std::size_t>(*length));
    }
}

void Body::Add(std::span<const unsigned char> piece)
{
    if (static_cast<std::int64_t>(bytes_.size() + piece.size()) > SizeLimit) {
        throw InvalidDataError(SheetMessages::TooLarge);
    }
    // Grown by doubling as a vector grows, but never to more room than the limit.
    const std::size_t needed = bytes_.size() + piece.size();
    if (needed > bytes_.capacity()) {
        bytes_.reserve(std::min(std::max(needed, 2 * bytes_.capacity()), static_cast<std::size_t>(SizeLimit)));
    }
    bytes_.insert(bytes_.end(), piece.begin(), piece.end());
}

std::vector<unsigned char> Body::Finish()
{
    const std::string_view text(reinterpret_cast<const char*>(bytes_.data()), bytes_.size());
    if (WhiteSpaceText::Trim(text).empty()) {
        throw InvalidDataError(SheetMessages::NoData);
    }
    return std::move(bytes_);
}

}
