// Reads any bytes as the marking system's answers at sign-in: the body as JSON, then as the
// challenge, the pass and the order station's ping, and as a refused answer's own message. Each
// gives a value or an IntegrationProblem, never another failure; a challenge is a GUID and 1 to
// 4,096 UTF-16 units, a pass is sendable, a service message at most 201 units of UTF-8.
#include "appcore/integrations/IntegrationHttp.h"
#include "appcore/integrations/IntegrationProblem.h"
#include "appcore/integrations/IntegrationRefusal.h"
#include "appcore/markingsystem/HonestSignAnswers.h"
#include "core/text/Utf16.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

namespace {

// Runs the reader; a failure other than the integrations' own aborts.
void AnswerOrProblem(const std::function<void()>& read)
{
    try {
        read();
    } catch (const Tamsel::IntegrationProblem& problem) {
        if (std::string_view(problem.what()).empty()) {
            std::abort();
        }
    } catch (...) {
        std::abort();
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace Answers = Tamsel::HonestSignAnswers;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    AnswerOrProblem([&] {
        const Orvane::Core::Json answer = Tamsel::IntegrationHttp::ReadAnswer(bytes, "Честный знак");
        AnswerOrProblem([&] {
            const Answers::Challenge challenge = Answers::ReadChallenge(answer);
            const std::size_t length = Orvane::Core::Utf16::Length(challenge.Data);
            if (!Answers::GuidShaped(challenge.Uuid) || length < 1 || length > Answers::ChallengeLimit) {
                std::abort();
            }
        });
        AnswerOrProblem([&] {
            if (!Answers::SendablePass(Answers::ReadPass(answer))) {
                std::abort();
            }
        });
        AnswerOrProblem([&] { (void)Answers::StationOms(answer); });
    });
    std::string message;
    try {
        message = Tamsel::IntegrationRefusal::ServiceMessage(bytes);
    } catch (...) {
        std::abort();
    }
    if (Orvane::Core::Utf16::Length(message) > 201) {
        std::abort();
    }
    return 0;
}
