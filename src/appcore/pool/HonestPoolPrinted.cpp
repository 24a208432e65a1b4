// The codes printed in the workspace for the store's organisation, read page by page while other
// pool work may run; only the opening holds the pool lock.
#include "appcore/pool/HonestPool.h"

#include "appcore/pool/PoolWire.h"
#include "core/json/ValueRules.h"

#include <set>

namespace Tamsel {
namespace {

using Orvane::Core::Json;
using Orvane::Core::ValueRules;

// Asks the service for the organisation's printed codes one page after another and turns each
// entry into a record for the caller. The pool lock is released before the first page is asked
// for, so the workspace and station are read from the client afterwards. Entries are keyed by
// digest across pages, so one listed twice gives one record. A missing array or a bad moment
// throws, and the records gathered so far are lost with it.
std::string OptionalText(const Json& object, std::string_view name)
{
    const auto found = object.find(name);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The code's moment, milliseconds since 1970 within the years the round-trip text carries (1 to
// 9999); INVALID_RESPONSE otherwise, before the ticks could overflow.
OffsetDateTime PrintedAt(const Json& code)
{
    using namespace std::chrono;
    constexpr sys_days first = year(1) / January / 1;
    constexpr sys_days past = year(10000) / January / 1;
    // The bounds are half-open and compared in milliseconds: 0 passes and becomes the start of
    // 1970 at offset zero, while 253402300800000, the first moment of year 10000, is refused.
    const milliseconds at(PoolWire::Whole(code, "at"));
    if (at < first.time_since_epoch() || at >= past.time_since_epoch()) {
        throw WorkspaceFailure("INVALID_RESPONSE");
    }
    return OffsetDateTime {time_point_cast<OffsetDateTime::Ticks>(sys_time<milliseconds>(at)), minutes(0)};
}

}

std::vector<HonestPool::PrintedCode> HonestPool::Printed(std::stop_token stop)
{
    {
        // The inner block ends the hold before the paging starts; a stop while waiting here leaves
        // by CancelledError.
        const StoppableLock::Held held(lock_, stop);
        if (!Open(stop).Connected) {
            return {};
        }
    }
    // A request running meanwhile may have dropped the session, so the workspace can be absent
    // even after a successful opening.
    const auto workspace = client_.Workspace();
    if (!workspace) {
        throw WorkspaceFailure("INVALID_RESPONSE");
    }
    const std::string owner = store_->Organisation();
    // The request carries the organisation only as a salted digest; the clear name goes into the
    // returned records.
    const std::string org = PoolWire::Digest(ValueRules::S(*workspace, "salt"), owner);
    const std::string station = client_.Station();
    std::set<std::string, std::less<>> seen;
    std::vector<PrintedCode> printed;
    for (std::int64_t since = 0;;) {
        const Json answer = Op("printed", Json {{"since", since}, {"org", org}}, stop);
        const Json* codes = PoolWire::ArrayMember(answer, "codes");
        if (codes == nullptr) {
            throw WorkspaceFailure("INVALID_RESPONSE");
        }
        for (const Json& code : *codes) {
            if (!code.is_object()) {
                continue;
            }
            std::string key = ValueRules::S(code, "k");
            // The set takes its own copy of the key, which leaves the original free to be moved
            // into the record below.
            if (!seen.insert(key).second) {
                continue;
            }
            printed.push_back(PrintedCode {std::move(key), ValueRules::S(code, "g"), OptionalText(code, "job"), PrintedAt(code),
                ValueRules::S(code, "computer"), owner, ValueRules::S(code, "station") == station, OptionalText(code, "serial")});
        }
        // A page that is not full is the last one. When the total is an exact multiple of
        // PrintedPage, one more request is made and its empty page ends the loop.
        if (codes->size() < PrintedPage) {
            return printed;
        }
        // The offset counts the entries received, skipped ones included. Counting the records kept
        // would ask for part of the same page again.
        since += static_cast<std::int64_t>(codes->size());
    }
}

}
