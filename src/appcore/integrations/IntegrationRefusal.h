// The user's text for an answer a service refused with its status, quoting the service's own
// message where one is found in the body.
#pragma once

#include "platform/https/HttpsClient.h"

#include <optional>
#include <string>
#include <string_view>

namespace Tamsel::IntegrationRefusal {

// The text for the answer's status, the service's name S in it.
std::string Problem(const Orvane::Platform::HttpResponse& answer, const std::string& service, std::string_view body);

// The service's own error text of a JSON body: the first present, non-null member of "message",
// "detail", "errorText", "error_message", "description", then "message" of errors[0], then "error"
// of globalErrors[0]; line feeds made spaces, trimmed, cut to 200 characters and "…". "" when none
// or when the body is not such an object.
std::string ServiceMessage(std::string_view body);

// The wait of a rate-limited answer, in seconds: Retry-After as a number of seconds, else
// X-Ratelimit-Retry as a number; none without either.
std::optional<double> RetryWait(const Orvane::Platform::HttpResponse& answer);

}
