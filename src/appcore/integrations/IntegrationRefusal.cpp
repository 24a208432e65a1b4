// The user's text for an answer a service refused.
#include "appcore/integrations/IntegrationRefusal.h"

#include "core/json/Json.h"
#include "core/json/StrictJson.h"
#include "core/services/TamselError.h"
#include "core/text/InvariantCase.h"
#include "core/text/Utf16.h"
#include "core/text/WhiteSpaceText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace Tamsel::IntegrationRefusal {
namespace {

using Orvane::Core::Json;

// Turns a refused answer into one Russian sentence for the user. Problem picks the text by status:
// server failures and rate limits are settled first without looking at the body, and the other
// statuses append what ServiceMessage could quote from it. ServiceMessage parses the body, lets
// MessageNode choose a member, then flattens and shortens it. RetryWait supplies the pause from
// the headers, which RetryWaitText rounds for display.
constexpr std::size_t ServiceMessageDepth = 16;
constexpr std::size_t ServiceMessageLength = 200;

// The member's value when it is there and not null.
const Json* PresentNode(const Json& object, const char* name)
{
    const auto found = object.find(name);
    // The pointer leads into the parsed tree, so it is valid only while the root lives unchanged.
    return found != object.end() && !found->is_null() ? &*found : nullptr;
}

// Member `name` of the first element of the array `list`; none when the array is empty. A list or
// first element of the wrong kind makes the whole body count as carrying no message.
const Json* FirstElementMember(const Json& root, const char* list, const char* name, bool& wrongKind)
{
    const Json* array = PresentNode(root, list);
    if (array == nullptr) {
        return nullptr;
    }
    if (!array->is_array()) {
        wrongKind = true;
        return nullptr;
    }
    if (array->empty()) {
        return nullptr;
    }
    if (!array->front().is_object()) {
        wrongKind = true;
        return nullptr;
    }
    return PresentNode(array->front(), name);
}

const Json* MessageNode(const Json& root, bool& wrongKind)
{
    // The order is the priority. An empty string counts as present, so it ends the search and
    // yields no quote.
    for (const char* name : {"message", "detail", "errorText", "error_message", "description"}) {
        if (const Json* found = PresentNode(root, name)) {
            return found;
        }
    }
    // A malformed "errors" stops here, while an empty or absent one lets "globalErrors" be tried.
    if (const Json* found = FirstElementMember(root, "errors", "message", wrongKind); found != nullptr || wrongKind) {
        return found;
    }
    return FirstElementMember(root, "globalErrors", "error", wrongKind);
}

// A number of seconds as the header writes it: white space around, a sign, "." or "," as the
// decimal separator, an exponent.
std::optional<double> RetrySeconds(std::string_view text)
{
    std::string number(WhiteSpaceText::Trim(text));
    std::ranges::replace(number, ',', '.');
    // std::from_chars takes a minus but no leading plus, so "+1,5" has become "+1.5" and is now
    // cut to "1.5".
    if (!number.empty() && number.front() == '+') {
        number.erase(0, 1);
    }
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // The whole text must be consumed, so "5 s" is refused; std::from_chars also reads "inf" and
    // "nan", which the finiteness test drops.
    if (number.empty() || error != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    // Beyond what a time span holds (about 29,000 years).
    if (std::abs(value) > 9.2e11) {
        return std::nullopt;
    }
    return value;
}

std::string RetryWaitText(const Orvane::Platform::HttpResponse& answer)
{
    const auto seconds = RetryWait(answer);
    if (!seconds) {
        return " чуть позже";
    }
    // Rounded up so that the user does not retry too early: 1.2 shows as 2, and 0 or a negative
    // wait as 1.
    return " через " + std::to_string(std::max<long long>(1, static_cast<long long>(std::ceil(*seconds)))) + " с";
}

}

std::optional<double> RetryWait(const Orvane::Platform::HttpResponse& answer)
{
    if (const auto retryAfter = answer.Header("Retry-After")) {
        const std::string_view text = WhiteSpaceText::Trim(*retryAfter);
        unsigned long long seconds = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
        // A date or a fraction such as "1.5" is not consumed to its end, so control falls through
        // to the other header.
        if (!text.empty() && error == std::errc() && end == text.data() + text.size()) {
            return static_cast<double>(seconds);
        }
    }
    if (const auto wildberries = answer.Header("X-Ratelimit-Retry")) {
        return RetrySeconds(*wildberries);
    }
    return std::nullopt;
}

std::string ServiceMessage(std::string_view body)
{
    Json root;
    try {
        // The size limit is the body's own length, so only the depth limit restricts the body
        // here.
        root = Orvane::Core::StrictJson::ParseValue(body, body.size(), ServiceMessageDepth, {});
    } catch (const JsonParseError&) {
        return "";
    }
    if (!root.is_object()) {
        return "";
    }
    bool wrongKind = false;
    const Json* node = MessageNode(root, wrongKind);
    if (node == nullptr || wrongKind) {
        return "";
    }
    // A number, object or array is quoted as its JSON text; the indented form spans several lines,
    // which the next step joins with spaces.
    std::string text = node->is_string() ? node->get<std::string>() : node->dump(2);
    std::ranges::replace(text, '\n', ' ');
    text = std::string(WhiteSpaceText::Trim(text));
    // Counted in UTF-16 units after trimming: 200 stay whole, while 201 become the first 200 and
    // the ellipsis.
    if (Orvane::Core::Utf16::Length(text) > ServiceMessageLength) {
        text = Orvane::Core::Utf16::Prefix(text, ServiceMessageLength) + "…";
    }
    return text;
}

std::string Problem(const Orvane::Platform::HttpResponse& answer, const std::string& service, std::string_view body)
{
    const int status = answer.status;
    if (status >= 500) {
        return "Сервер " + service + " временно не работает. Повторите через несколько минут.";
    }
    // Tested before the body is parsed, so a rate-limit text carries a wait and no quote.
    if (status == 420 || status == 429) {
        return service + ": слишком много запросов. Повторите" + RetryWaitText(answer) + ".";
    }
    const std::string quoted = ServiceMessage(body);
    const std::string tail = quoted.empty() ? "" : " Ответ сервиса: «" + quoted + "».";
    switch (status) {
    case 401:
        return service + ": ключ не подходит или устарел. Проверьте его в кабинете продавца." + tail;
    case 402:
        return service + ": доступ к API требует оплаты или принятия условий в кабинете." + tail;
    case 403:
        // The comparison ignores case by folding the quote, so the phrase here must stay in folded
        // form. It is sought in the shortened quote, not in the whole body.
        if (Orvane::Core::InvariantCase::Fold(quoted).find("disabled partners") != std::string::npos) {
            return service + ": доступ по API закрыт — все магазины кабинета отключены площадкой." + tail;
        }
        return service + ": у ключа нет прав на это действие." + tail;
    default:
        return service + " отказал в запросе. Проверьте ключ и его права в кабинете продавца и попробуйте ещё раз." + tail;
    }
}

}
