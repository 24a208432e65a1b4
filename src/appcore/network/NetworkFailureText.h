// The user's text for an HTTPS exchange that failed on its way, by the kind of failure, the
// server's host named in it; shared by the update checks and the integrations.
#pragma once

#include "platform/https/HttpFailure.h"

#include <string>

namespace Tamsel::NetworkFailureText {

inline constexpr const char* NoConnection = "Нет подключения к интернету. Подключитесь и повторите.";

// "Соединение с сервером <host> прервалось. …": what is left when nothing tells more.
std::string Interrupted(const std::string& host);

// The text for the failure's kind: name not resolved, no connection (by the system's reason),
// no secure connection, proxy refused, else Interrupted. Network down or unreachable gives ""
// for the caller to replace by NoConnection.
std::string ForRequest(const Orvane::Platform::HttpFailure& failure, const std::string& host);

}
