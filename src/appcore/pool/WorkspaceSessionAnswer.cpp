// The session answer judged: open, local mode, a moved station or a refusal with its code.
#include "appcore/pool/WorkspaceSessionAnswer.h"

#include <algorithm>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

// Sorts the service's reply to a session request into an outcome, testing the status first and the
// members of the body after. The small readers give null or an empty text for a missing or
// mistyped member, so a malformed reply runs through the tests without throwing. A reply that
// passes none of the special cases leaves with its code set and Result as initialised.
const Json* AnswerMember(const Json& object, std::string_view name)
{
    if (!object.is_object()) {
        return nullptr;
    }
    const auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

std::string AnswerText(const Json* node)
{
    return node != nullptr && node->is_string() ? node->get<std::string>() : std::string();
}

}

std::string WorkspaceSessionAnswer::ErrorCode(const std::optional<Json>& answer)
{
    if (!answer) {
        return {};
    }
    const Json* error = AnswerMember(*answer, "error");
    return error == nullptr ? std::string() : AnswerText(AnswerMember(*error, "code"));
}

// Accepts bytes 0x20 to 0x7E. An empty token, a line break or other control character, and any
// non-ASCII byte are refused, so the token can follow "Device " in a header unchanged.
bool WorkspaceSessionAnswer::SendableToken(std::string_view token)
{
    return !token.empty() && std::ranges::all_of(token, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x7F;
    });
}

WorkspaceSessionAnswer WorkspaceSessionAnswer::Read(int status, const std::optional<Json>& answer, std::string_view station,
    bool firstAttempt)
{
    WorkspaceSessionAnswer read;
    read.Code = ErrorCode(answer);
    // These statuses mean local mode unless the message is UnknownDevice; then the reply goes on
    // and leaves at the status test below with its error code.
    if (status == 404 || status == 405) {
        const Json* error = answer ? AnswerMember(*answer, "error") : nullptr;
        if (error == nullptr || AnswerText(AnswerMember(*error, "message")) != UnknownDevice) {
            read.Result = Outcome::Local;
            return read;
        }
    }
    // On the second attempt the same answer passes by and keeps STATION_MOVED as the code of the
    // failure.
    if (status == 409 && read.Code == "STATION_MOVED" && firstAttempt) {
        read.Result = Outcome::Moved;
        return read;
    }
    // Set before the checks below so that their early returns have a code: a 500 without a
    // readable body gives UNAVAILABLE.
    if (read.Code.empty()) {
        read.Code = "UNAVAILABLE";
    }
    if (status != 200 || !answer) {
        return read;
    }
    const Json* workspace = AnswerMember(*answer, "workspace");
    const Json* token = AnswerMember(*answer, "token");
    const Json* stationSent = AnswerMember(*answer, "station");
    const Json* id = stationSent == nullptr ? nullptr : AnswerMember(*stationSent, "id");
    // Each null test stands before the use of its pointer, so the order matters. The id must equal
    // the station that was sent; a session for another one is not opened.
    if (workspace == nullptr || !workspace->is_object() || token == nullptr || !token->is_string()
        || !SendableToken(token->get_ref<const std::string&>()) || id == nullptr || !id->is_string()
        || id->get_ref<const std::string&>() != station) {
        return read;
    }
    read.Result = Outcome::Open;
    // Removes the code filled in above, so an open session carries none.
    read.Code.clear();
    read.Token = token->get<std::string>();
    read.Workspace = *workspace;
    return read;
}

}
