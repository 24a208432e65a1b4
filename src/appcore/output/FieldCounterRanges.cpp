// Settling the reserved ranges of one export, counter by counter.
#include "appcore/output/FieldCounterRanges.h"

#include "core/json/Json.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Tamsel::FieldCounterRanges {
namespace {

using Orvane::Core::Json;

// The counter's reservations oldest first in the written form, whichever form the file holds.
std::vector<Json> PendingRanges(const Json& counter)
{
    if (!counter.is_object()) {
        return {};
    }
    std::vector<Json> ranges;
    if (const auto pending = counter.find("pending"); pending != counter.end()) {
        for (const Json& range : *pending) {
            ranges.push_back(Json {{"export", range.at("export")}, {"previous", range.at("previous")}});
        }
        return ranges;
    }
    // The inline form holds exactly one reservation, with its members lying in the counter itself.
    return {Json {{"export", counter.at("export")}, {"previous", counter.at("previous")}}};
}

Json CounterWithRanges(Json next, std::vector<Json> ranges)
{
    // A counter whose last range is gone collapses to a bare number, because the reader refuses an
    // empty "pending" list.
    if (ranges.empty()) {
        return next;
    }
    Json pending = Json::array();
    for (Json& range : ranges) {
        pending.push_back(std::move(range));
    }
    return Json {{"next", std::move(next)}, {"pending", std::move(pending)}};
}

}

// Take next 20 with ranges A (previous 10) and B (previous 15). Using B drops both and keeps 20;
// returning B leaves A and goes back to 15; returning A keeps 20 and gives B the previous number
// 10, so returning B later goes back to 10.
bool Settle(Json& counters, std::string_view exportId, bool used)
{
    bool held = false;
    std::vector<std::string> removed;
    for (auto& [id, counter] : counters.items()) {
        std::vector<Json> ranges = PendingRanges(counter);
        std::size_t at = 0;
        while (at < ranges.size() && ranges[at].at("export").get_ref<const std::string&>() != exportId) {
            ++at;
        }
        // A counter without a range of this export is left untouched, in whichever form it was
        // stored.
        if (at == ranges.size()) {
            continue;
        }
        held = true;
        Json next = counter.at("next");
        if (used) {
            // Older ranges reached their outputs before this one did, so they are final too.
            ranges.erase(ranges.begin(), ranges.begin() + static_cast<std::ptrdiff_t>(at) + 1);
        } else if (at + 1 == ranges.size()) {
            if (ranges[at].at("previous").is_null()) {
                // Erasing here would invalidate the running iteration, so the ids are collected
                // and erased after the loop. With its entry gone, the counter shows its start
                // number again.
                removed.push_back(id);
                continue;
            }
            next = ranges[at].at("previous");
            ranges.pop_back();
        } else {
            // A newer range still stands on this one: it goes back past both when it is returned.
            ranges[at + 1]["previous"] = ranges[at].at("previous");
            ranges.erase(ranges.begin() + static_cast<std::ptrdiff_t>(at));
        }
        counter = CounterWithRanges(std::move(next), std::move(ranges));
    }
    for (const std::string& id : removed) {
        counters.erase(id);
    }
    return held;
}

void Reserve(Json& counters, const std::string& id, std::int64_t next, std::string_view exportId)
{
    Json previous = nullptr;
    std::vector<Json> ranges;
    if (const auto stored = counters.find(id); stored != counters.end()) {
        // The number shown until now becomes the one to go back to: a counter stored as 12 and
        // moved to 15 records 12.
        previous = stored->is_object() ? stored->at("next") : *stored;
        ranges = PendingRanges(*stored);
    }
    // Checked before `counters` is changed, so a refused reservation leaves it as it was.
    if (std::any_of(ranges.begin(), ranges.end(), [&](const Json& range) { return range.at("export") == exportId; })) {
        throw std::invalid_argument("counter " + id + " already holds a range of " + std::string(exportId));
    }
    ranges.push_back(Json {{"export", exportId}, {"previous", std::move(previous)}});
    counters[id] = CounterWithRanges(next, std::move(ranges));
}

}
