// The one state change every store operation makes a code go through, so that the shared pool
// hears of the codes it must and a code's first print is recorded once.
#include "appcore/codes/store/HonestCodeStore.h"

#include "appcore/codes/store/StoreRecords.h"
#include "appcore/printing/PrintClock.h"
#include "appcore/runs/OffsetDateTime.h"
#include "core/json/Json.h"
#include "core/text/GuidText.h"

#include <algorithm>

namespace Tamsel {

namespace {

using Orvane::Core::Json;

// The pool hears of a code that leaves "reserved" when it came from the pool, or when a pooled
// store prints a code of its own; a test code never concerns it.
const char* PoolOperationType(const HonestCodeStore::Data& content, const HonestCodeStore::Entry& entry, std::string_view state)
{
    const bool concerned = content.Pool && content.Pool->is_object() && entry.State == "reserved" && !entry.Test
        && state != "reserved" && (entry.Pool == "taken" || (content.Pooled() && state == "printed"));
    if (!concerned) {
        return nullptr;
    }
    if (state == "free") {
        return "return";
    }
    return entry.Pool == "taken" ? "spend" : "adopt";
}

Json& UnsentOperations(Json& pool)
{
    Json& unsent = pool["unsent"];
    if (!unsent.is_array()) {
        unsent = Json::array();
    }
    return unsent;
}

}

void HonestCodeStore::SetState(Data& content, std::string_view key, Entry& entry, std::string_view state) const
{
    if (const char* type = PoolOperationType(content, entry, state)) {
        Json operation {{"id", Orvane::Core::GuidText::New()}, {"type", type}, {"key", key}, {"job", entry.PoolJob},
            {"remark", entry.Remark}, {"owner", entry.Owner}};
        if (state == "free") {
            operation["c"] = entry.Code;
            entry.Pool = "returning";
        }
        UnsentOperations(*content.Pool).push_back(std::move(operation));
    }
    if (state == "printed" && entry.State != "printed") {
        const auto now = PrintClock::UtcNow();
        entry.PrintedAt = OffsetDateTime {std::chrono::floor<OffsetDateTime::Ticks>(now), std::chrono::minutes(0)};
        entry.PrintedJob = entry.Job;
        entry.Computer = ComputerName();
        content.RetentionDue = std::min(content.RetentionDue, now + RetentionLimit);
    }
    entry.State = state;
}

}
