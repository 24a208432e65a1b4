// The sign-in answers of the marking system and its order station, read member by member.
#include "appcore/markingsystem/HonestSignAnswers.h"

#include "appcore/integrations/IntegrationHttp.h"
#include "appcore/integrations/IntegrationProblem.h"
#include "core/text/Utf16.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace Tamsel::HonestSignAnswers {
namespace {

using Orvane::Core::Json;

// Turns the marking system's JSON answers into plain strings the connector can use. ReadChallenge
// and ReadPass fetch members through AnswerText, check them, and throw IntegrationProblem when a
// value cannot be used. StationOms only reads and leaves the comparison to its caller. GuidShaped
// builds on HexRun, and the connector uses both again on the keys the user typed.
constexpr const char* NoPass = "Честный знак не выдал пропуск";

std::string AnswerText(const Json& answer, const char* name)
{
    if (!answer.is_object()) {
        return "";
    }
    const auto found = answer.find(name);
    return IntegrationHttp::Text(found != answer.end() ? &*found : nullptr);
}

// "error_message", or "description" when that is absent or null.
std::string SignInDetail(const Json& answer)
{
    // An answer that is an array, a string or a number carries no detail, so the refusal then ends
    // with a plain full stop.
    if (!answer.is_object()) {
        return "";
    }
    const auto message = answer.find("error_message");
    // A null "error_message" falls through to "description", but one that is present and empty is
    // still chosen.
    if (message != answer.end() && !message->is_null()) {
        return IntegrationHttp::Text(&*message);
    }
    return AnswerText(answer, "description");
}

}

bool HexRun(std::string_view text, std::size_t from, std::size_t count)
{
    // The bound is tested first, so the iterators never pass the end: with "abc", from 1 and count
    // 3, 4 <= 3 fails and nothing is read.
    return from + count <= text.size()
        && std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from), text.begin() + static_cast<std::ptrdiff_t>(from + count),
            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); });
}

bool GuidShaped(std::string_view text)
{
    if (text.size() != 36) {
        return false;
    }
    // The length check above keeps these four indexes inside the text.
    for (const std::size_t hyphen : {8U, 13U, 18U, 23U}) {
        if (text[hyphen] != '-') {
            return false;
        }
    }
    return HexRun(text, 0, 8) && HexRun(text, 9, 4) && HexRun(text, 14, 4) && HexRun(text, 19, 4) && HexRun(text, 24, 12);
}

Challenge ReadChallenge(const Json& answer)
{
    Challenge challenge {AnswerText(answer, "uuid"), AnswerText(answer, "data")};
    // The limit counts UTF-16 units, not bytes: 4096 Cyrillic letters pass although they take 8192
    // bytes in UTF-8.
    const std::size_t length = Orvane::Core::Utf16::Length(challenge.Data);
    if (!GuidShaped(challenge.Uuid) || length < 1 || length > ChallengeLimit) {
        throw IntegrationProblem("Честный знак прислал неверные данные для подписи.");
    }
    return challenge;
}

std::string ReadPass(const Json& answer)
{
    std::string token = AnswerText(answer, "token");
    // The empty token is handled before SendablePass, which would also refuse it but without the
    // detail from the answer.
    if (token.empty()) {
        const std::string detail = SignInDetail(answer);
        throw IntegrationProblem(std::string(NoPass) + (detail.empty() ? "." : ": " + detail));
    }
    // The pass goes into a header as it is: one a header cannot carry faithfully is never sent.
    if (!SendablePass(token)) {
        throw IntegrationProblem(std::string(NoPass) + ".");
    }
    return token;
}

std::string StationOms(const Json& answer)
{
    return AnswerText(answer, "omsId");
}

bool SendablePass(std::string_view pass)
{
    // Line breaks and other control characters fail the lower bound. Bytes of 0x80 and above fail
    // whether char is signed (negative) or unsigned (over 0x7E).
    return !pass.empty() && std::ranges::all_of(pass, [](char c) { return c >= 0x20 && c <= 0x7E; });
}

}
