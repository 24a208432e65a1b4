// The marking-system connector: its fields, validation, sign-in, pass cache and check.
#include "appcore/markingsystem/HonestSignConnector.h"

#include "appcore/integrations/IntegrationHttp.h"
#include "appcore/integrations/IntegrationProblem.h"
#include "appcore/markingsystem/CryptoProSigner.h"
#include "appcore/markingsystem/HonestSignAnswers.h"
#include "appcore/markingsystem/MarkingSystemSettings.h"
#include "appcore/printing/PrintClock.h"
#include "core/services/ServiceSlot.h"
#include "core/text/InvariantCase.h"
#include "core/text/WhiteSpaceText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <span>

namespace Tamsel {
namespace {

using Orvane::Core::Json;
using Clock = std::chrono::system_clock;

// The pass cache, one per set of program services (the process's): memory only, never written anywhere.
struct PassCache {
    // Guards the map only. It is held for a lookup or an insert, never during signing or a
    // request.
    std::mutex lock;
    // Maps a sign-in identity to its pass and the moment from which the pass is no longer used.
    // Changing any of the four key fields leads to another entry, so a pass is not reused for a
    // different certificate or stand.
    std::map<HonestSignConnector::Station, std::pair<std::string, Clock::time_point>> passes;
};

// Only the exact text "work" selects production. Any other value, an empty one included, goes to
// the sandbox hosts.
bool ProductionStand(const IntegrationKeys& keys)
{
    return keys["stand"] == "work";
}

// A view, not a copy: the text must outlive its use. In SignIn the challenge is a local that lasts
// past the signing.
std::span<const unsigned char> ChallengeBytes(std::string_view text)
{
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

std::string LocalDayText(const OffsetDateTime& moment)
{
    using namespace std::chrono;
    const auto instant = floor<seconds>(moment.instant);
    // The offset is added before cutting to days, so the date is the user's own: 21:30 UTC on 31
    // May at an offset of three hours gives 01.06.
    const auto local = instant + PrintClock::LocalOffset(instant);
    const year_month_day date(floor<days>(local));
    char text[16];
    std::snprintf(text, sizeof text, "%02u.%02u.%04d", static_cast<unsigned>(date.day()),
        static_cast<unsigned>(date.month()), static_cast<int>(date.year()));
    return text;
}

}

// These field names are the same strings the rest of the class looks up in the keys, and the
// option value "work" is what ProductionStand compares with. Renaming one here without the other
// breaks the lookup.
HonestSignConnector::HonestSignConnector()
    : fields_ {
        {"stand", "Сервер", false, "", std::vector<IntegrationOption> {{"sandbox", "Тестовый стенд"}, {"work", "Рабочий"}}},
        {"omsId", "OMS ID", false, "Управление заказами → Устройства, справа вверху.", std::nullopt},
        {"connection", "ID соединения", false, "Управление заказами → Устройства → столбец «Идентификатор соединения».",
            std::nullopt},
        {"certificate", "Сертификат подписи (отпечаток)", false, "Заполняется автоматически, если подпись одна.", std::nullopt},
    }
{
}

std::string HonestSignConnector::Abilities() const
{
    return "Вход по подписи, станция заказов";
}

std::string HonestSignConnector::KeyHelp() const
{
    return "Требуются КриптоПро CSP и электронная подпись. OMS ID и ID соединения — в «Управление заказами → Устройства». "
           "Вход действует 10 часов.";
}

// The shape checks also protect the addresses: "connection" and "omsId" are joined into URLs
// unescaped, which works because a GUID holds only hexadecimal digits and hyphens.
void HonestSignConnector::Validate(const IntegrationKeys& keys) const
{
    RequireKeys(keys);
    if (!HonestSignAnswers::GuidShaped(keys["omsId"])) {
        throw IntegrationProblem(
            "OMS ID должен выглядеть так: 8-4-4-4-12 знаков через дефис. Скопируйте его из «Устройств».");
    }
    if (!HonestSignAnswers::GuidShaped(keys["connection"])) {
        throw IntegrationProblem(
            "ID соединения должен выглядеть так: 8-4-4-4-12 знаков через дефис. Скопируйте его из «Устройств».");
    }
    const std::string thumbprint = keys["certificate"];
    // HexRun looks at the first 40 characters only, so the size test is what refuses a longer
    // text, such as a thumbprint pasted with spaces.
    if (thumbprint.size() != 40 || !HonestSignAnswers::HexRun(thumbprint, 0, 40)) {
        throw IntegrationProblem("Отпечаток сертификата — 40 знаков 0–9 и a–f.");
    }
}

std::string HonestSignConnector::TrueApi(const IntegrationKeys& keys)
{
    const MarkingSystemSettings settings = MarkingSystemSettings::Current();
    return "https://" + (ProductionStand(keys) ? settings.TrueApiWork : settings.TrueApiSandbox) + "/api/v3/true-api";
}

// Returns scheme and host without a path; callers append their own, as Check does with the ping.
std::string HonestSignConnector::Suz(const IntegrationKeys& keys)
{
    const MarkingSystemSettings settings = MarkingSystemSettings::Current();
    return "https://" + (ProductionStand(keys) ? settings.SuzWork : settings.SuzSandbox);
}

// Upper case makes the same GUID or thumbprint typed in different case share one pass. The stand
// is kept as typed because it is compared exactly.
HonestSignConnector::Station HonestSignConnector::StationOf(const IntegrationKeys& keys)
{
    using Orvane::Core::InvariantCase::Upper;
    return {keys["stand"], Upper(keys["connection"]), Upper(keys["omsId"]), Upper(keys["certificate"])};
}

void HonestSignConnector::RememberPass(const IntegrationKeys& keys, const std::string& pass)
{
    // The lifetime is 595 minutes, counted from the moment the pass has been received: one
    // obtained at 08:00 is used until 17:55.
    const Clock::time_point expiry = PrintClock::UtcNow() + PassLifetime;
    const auto cache = Orvane::Core::ServiceSlot<PassCache>::Installed();
    const std::scoped_lock guard(cache->lock);
    // Replaces an existing entry; a plain insert would keep the old, expired pass and force a
    // sign-in on every call.
    cache->passes.insert_or_assign(StationOf(keys), std::pair {pass, expiry});
}

// Fetches a challenge, signs its data and posts the signature with the challenge's uuid, so both
// must come from the same answer. The keys are not validated here: Token and Check do that first,
// and a direct caller must too. A failure at any step throws before RememberPass and leaves the
// cache as it was.
std::string HonestSignConnector::SignIn(const IntegrationKeys& keys, std::stop_token stop)
{
    const std::string base = TrueApi(keys);
    const std::string service(ServiceTitle);
    const HonestSignAnswers::Challenge challenge =
        HonestSignAnswers::ReadChallenge(IntegrationHttp::Json("GET", base + "/auth/key", service, {}, std::nullopt, stop));
    const std::string signature = CryptoProSigner::SignAttached(ChallengeBytes(challenge.Data), keys["certificate"], stop);
    Json body = Json::object();
    body["uuid"] = challenge.Uuid;
    body["data"] = signature;
    const std::string token = HonestSignAnswers::ReadPass(
        IntegrationHttp::Json("POST", base + "/auth/simpleSignIn/" + keys["connection"], service, {}, body, stop));
    RememberPass(keys, token);
    return token;
}

std::string HonestSignConnector::Token(const IntegrationKeys& keys, std::stop_token stop)
{
    Validate(keys);
    {
        // The block releases the lock before SignIn, whose RememberPass locks the same
        // non-recursive mutex and would otherwise deadlock. Two callers that both find no pass
        // each sign in, and the later pass stays.
        const auto cache = Orvane::Core::ServiceSlot<PassCache>::Installed();
        const std::scoped_lock guard(cache->lock);
        const auto found = cache->passes.find(StationOf(keys));
        if (found != cache->passes.end() && PrintClock::UtcNow() < found->second.second) {
            return found->second.first;
        }
    }
    return SignIn(keys, stop);
}

// Goes from local to remote: the certificate and its key are looked up before the first request,
// so an unplugged token is reported as such and not as a failed sign-in.
IntegrationAccount HonestSignConnector::Check(const IntegrationKeys& keys, std::stop_token stop)
{
    Validate(keys);
    const std::string thumbprint = keys["certificate"];
    const std::vector<CryptoProSigner::Certificate> certificates = CryptoProSigner::Certificates(stop);
    const auto certificate = std::ranges::find_if(certificates, [&](const CryptoProSigner::Certificate& listed) {
        return Orvane::Core::InvariantCase::EqualIgnoringCase(listed.Thumbprint, thumbprint);
    });
    if (certificate == certificates.end()) {
        throw IntegrationProblem(
            "Сертификат с таким отпечатком не найден в КриптоПро. Вставьте носитель подписи и проверьте отпечаток.");
    }
    if (!certificate->HasKey) {
        throw IntegrationProblem("У сертификата «" + certificate->Owner + "» не найден закрытый ключ. Вставьте носитель подписи.");
    }
    // SignIn and not Token, because a remembered pass would hide a signature that no longer works.
    // The new pass then serves later Token calls.
    const std::string pass = SignIn(keys, stop);
    const std::string oms = keys["omsId"];
    const Json ping = IntegrationHttp::Json("GET", Suz(keys) + "/api/v3/ping?omsId=" + oms, std::string(ServiceTitle),
        [&pass](Orvane::Platform::HttpHeaders& headers) { headers.emplace_back("clientToken", pass); }, std::nullopt, stop);
    // A ping without an OMS ID reads as "", which cannot equal the validated 36-character one, so
    // it ends in the same error.
    if (!Orvane::Core::InvariantCase::EqualIgnoringCase(HonestSignAnswers::StationOms(ping), oms)) {
        throw IntegrationProblem("Станция заказов ответила, но с другим OMS ID. Проверьте номер.");
    }
    IntegrationAccount account;
    account.Shop = certificate->Owner;
    account.Lines = std::vector<std::string> {
        "Подпись действует до " + LocalDayText(certificate->NotAfter) + ".", "Вход по подписи выполняется автоматически"};
    account.ExpiresAt = certificate->NotAfter;
    account.Test = !ProductionStand(keys);
    account.Inn = certificate->Inn;
    return account;
}

IntegrationConnector::Suggested HonestSignConnector::Suggestions(std::stop_token stop)
{
    const auto now = std::chrono::time_point_cast<OffsetDateTime::Ticks>(PrintClock::UtcNow());
    std::vector<std::string> usable;
    for (const CryptoProSigner::Certificate& certificate : CryptoProSigner::Certificates(stop)) {
        if (certificate.HasKey && certificate.NotAfter.instant > now) {
            usable.push_back(certificate.Thumbprint);
        }
    }
    // With none there is nothing to suggest, and with several the choice is the user's: an old and
    // a renewed certificate that are both still valid give no suggestion.
    if (usable.size() != 1) {
        return {};
    }
    return {{"certificate", usable.front()}};
}

}
