// Which failures of a check or a download become an update state, and the user text they give.
#include "appcore/updates/UpdateFailureText.h"

#include "appcore/network/NetworkFailureText.h"
#include "appcore/updates/ProgramUpdates.h"
#include "appcore/updates/UpdateAddress.h"
#include "appcore/updates/UpdateFeed.h"
#include "core/services/TamselError.h"
#include "platform/https/HttpFailure.h"
#include "platform/IoError.h"

#include <optional>
#include <stdexcept>

namespace Tamsel::UpdateFailureText {
namespace {

using Orvane::Platform::HttpFailure;
using Orvane::Platform::HttpFailureKind;
using Orvane::Platform::IoError;

using NetworkFailureText::NoConnection;

// The failure nested inside, when it carries one (std::throw_with_nested).
std::exception_ptr Inner(const std::exception_ptr& failure)
{
    // std::throw_with_nested throws a type that also derives from std::nested_exception, so this
    // catch finds it whatever the outer failure is. A null result, from here or from nested_ptr,
    // ends the loops that walk the chain.
    try {
        std::rethrow_exception(failure);
    } catch (const std::nested_exception& nested) {
        return nested.nested_ptr();
    } catch (...) {
        return nullptr;
    }
}

// Looks at the outermost failure only and returns a copy of it as Kind; a derived type matches as
// well. The pointer must not be null, since std::rethrow_exception requires one that holds an
// exception.
template <typename Kind> std::optional<Kind> As(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const Kind& found) {
        return found;
    } catch (...) {
        return std::nullopt;
    }
}

// The first failure of the kind in the chain, the failure itself first.
template <typename Kind> std::optional<Kind> Contained(std::exception_ptr failure)
{
    for (; failure; failure = Inner(failure)) {
        if (auto found = As<Kind>(failure)) {
            return found;
        }
    }
    return std::nullopt;
}

template <typename Kind> bool Contains(const std::exception_ptr& failure)
{
    return Contained<Kind>(failure).has_value();
}

// Walks the whole chain instead of using Contained, which stops at the first HttpFailure: a
// timeout nested in an HttpFailure of another kind is still found.
bool TimedOut(std::exception_ptr failure)
{
    for (; failure; failure = Inner(failure)) {
        if (const auto http = As<HttpFailure>(failure); http && http->Kind() == HttpFailureKind::TimedOut) {
            return true;
        }
    }
    return false;
}

// The network failure table, row by row in its order.
std::string NetworkText(const std::exception_ptr& failure, const std::string& host)
{
    const auto http = Contained<HttpFailure>(failure);
    // A status means the server did answer, so this row goes before those about the connection:
    // 503 gives the temporary text, 404 the refusal.
    if (http && http->Status()) {
        if (*http->Status() >= 500) {
            return "Сервер " + host + " временно не работает. Повторите через несколько минут.";
        }
        return "Сервер " + host + " отклонил запрос. Повторите позже. Если ошибка повторится, обратитесь в поддержку.";
    }
    const auto itself = As<HttpFailure>(failure);
    // A cancellation counts only as the outermost failure, a timeout at any depth.
    if ((itself && itself->Kind() == HttpFailureKind::Cancelled) || TimedOut(failure)) {
        return "Сервер " + host + " не ответил за " + std::to_string(FeedTimeoutSeconds) +
            " секунд. Проверьте подключение к интернету и повторите.";
    }
    if (!http) {
        if (Contains<IoError>(failure)) {
            return NetworkFailureText::Interrupted(host);
        }
        return "Не удалось отправить запрос серверу " + host + ". Повторите. Если ошибка повторится, обратитесь в поддержку.";
    }
    return NetworkFailureText::ForRequest(*http, host);
}

template <typename... Kinds> bool OneOf(const std::exception_ptr& failure)
{
    // Nested failures don't count here, unlike in the choice of the text: a listed kind wrapped in
    // an unlisted one gives false, and the caller throws it on.
    return (As<Kinds>(failure).has_value() || ...);
}

}

bool OfCheck(const std::exception_ptr& failure)
{
    return OneOf<HttpFailure, IoError, InvalidDataError, UpdateAddressError, UpdateFeedXmlError>(failure);
}

bool OfDownload(const std::exception_ptr& failure)
{
    // InvalidDataError is absent because Fetch catches it earlier and turns it into state 6.
    return OneOf<HttpFailure, IoError, std::invalid_argument, UpdateAddressError>(failure);
}

std::string For(const std::exception_ptr& failure, const std::string& host)
{
    std::string text;
    // Invalid data with an HttpFailure anywhere in the chain is told as a network failure; an XML
    // error of the feed gets this text whatever else the chain holds.
    if (Contains<UpdateFeedXmlError>(failure) || (Contains<InvalidDataError>(failure) && !Contains<HttpFailure>(failure))) {
        text = "Сервер " + host + " прислал неполный список обновлений. Повторите позже.";
    } else {
        text = NetworkText(failure, host);
    }
    return text.empty() ? NoConnection : text;
}

std::string ForState(UpdateState& state, const std::exception_ptr& failure)
{
    std::exception_ptr lastFeedFailure;
    {
        // The lock covers only the copying of the pointer; the text is put together after it is
        // released.
        std::lock_guard guard(state.feedFailureLock);
        lastFeedFailure = state.lastFeedFailure;
    }
    // A recorded feed failure wins over the one passed in, which serves only when none is
    // recorded. The host named is that of the feed's source, for a download's failure too.
    return For(lastFeedFailure ? lastFeedFailure : failure, UpdateAddress::ServerHost(state.setup.source));
}

void Failed(UpdateState& state, const std::exception_ptr& failure)
{
    // Changes the text alone; setting the state and raising Changed are left to the caller.
    state.failureText = ForState(state, failure);
}

}

namespace Tamsel {

std::string ProgramUpdates::FailureTextFor(const std::exception_ptr& failure)
{
    return UpdateFailureText::ForState(*CurrentUpdateState(), failure);
}

}
