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

std::string OptionalText(const Json& object, std::string_view name)
{
    const auto found = object.find(name);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}

std::vector<HonestPool::PrintedCode> HonestPool::Printed(std::stop_token stop)
{
    {
        const StoppableLock::Held held(lock_, stop);
        if (!Open(stop).Connected) {
            return {};
        }
    }
    const auto workspace = client_.Workspace();
    if (!workspace) {
        throw WorkspaceFailure("INVALID_RESPONSE");
    }
    const std::string owner = store_->Organisation();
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
            if (!seen.insert(key).second) {
                continue;
            }
            const std::chrono::sys_time<std::chrono::milliseconds> at {std::chrono::milliseconds(PoolWire::Whole(code, "at"))};
            printed.push_back(PrintedCode {std::move(key), ValueRules::S(code, "g"), OptionalText(code, "job"),
                OffsetDateTime {std::chrono::time_point_cast<OffsetDateTime::Ticks>(at), std::chrono::minutes(0)},
                ValueRules::S(code, "computer"), owner, ValueRules::S(code, "station") == station, OptionalText(code, "serial")});
        }
        if (codes->size() < PrintedPage) {
            return printed;
        }
        since += static_cast<std::int64_t>(codes->size());
    }
}

}
