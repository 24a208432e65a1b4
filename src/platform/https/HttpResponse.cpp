// The status check and header look-up of an HTTPS response.
#include "platform/https/HttpsClient.h"

#include "platform/https/AsciiCase.h"

namespace Orvane::Platform {

void HttpResponse::RequireSuccess() const
{
    // A redirect that was not followed fails here as well: 204 passes, 302 throws.
    if (status < 200 || status > 299) {
        throw HttpFailure::FromStatus(status);
    }
}

std::optional<std::string> HttpResponse::Header(std::string_view name) const
{
    // Headers are searched in arrival order; a header present with an empty value gives an empty
    // string, not nullopt.
    for (const auto& [headerName, value] : headers) {
        if (EqualIgnoringAsciiCase(headerName, name)) {
            return value;
        }
    }
    return std::nullopt;
}

}
