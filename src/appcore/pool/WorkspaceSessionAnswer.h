// What the service's answer to a session request means, read apart from the exchange so that any
// answer can be judged without a network.
#pragma once

#include "core/json/Json.h"

#include <optional>
#include <string>
#include <string_view>

namespace Tamsel {

struct WorkspaceSessionAnswer {
    enum class Outcome {
        Open,    // Token and Workspace are set
        Local,   // the service offers no workspace to this computer
        Moved,   // the station moved: ask for a new one and send again
        Refused, // fail with Code
    };
    static constexpr const char* UnknownDevice = "Устройство не найдено";

    Outcome Result = Outcome::Refused;
    std::string Code;
    std::string Token;
    Orvane::Core::Json Workspace;

    // `firstAttempt`: a moved station is asked for again only once. A token a header could not
    // carry as it is (a control character, a line break, non-ASCII) makes the answer unusable.
    static WorkspaceSessionAnswer Read(int status, const std::optional<Orvane::Core::Json>& answer, std::string_view station,
        bool firstAttempt);
    // The answer's "error"."code" text; empty when there is none.
    static std::string ErrorCode(const std::optional<Orvane::Core::Json>& answer);
    // Printable ASCII only, and not empty.
    static bool SendableToken(std::string_view token);
};

}
