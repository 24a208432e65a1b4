// Why an HTTPS exchange failed, in the terms callers turn into user text.
#include "platform/https/HttpFailure.h"

namespace Orvane::Platform {

HttpFailure::HttpFailure(HttpFailureKind kind, const std::string& message, SocketFailure socket, bool authentication,
    bool inputOutput)
    : std::runtime_error(message), kind_(kind), socket_(socket), authentication_(authentication),
      inputOutput_(inputOutput)
{
}

HttpFailure HttpFailure::FromStatus(int status, const std::string& message)
{
    HttpFailure failure(
        HttpFailureKind::Status, message.empty() ? "the server answered with status " + std::to_string(status) : message);
    failure.status_ = status;
    return failure;
}

}
