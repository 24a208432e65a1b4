// The queued reports sent in chunks: printed and adopted codes, then returned ones; a report leaves
// the queue only once the service answered its chunk.
#include "appcore/pool/HonestPool.h"

#include "appcore/pool/PoolWire.h"
#include "core/json/ValueRules.h"

#include <algorithm>
#include <map>
#include <set>

namespace Tamsel {
namespace {

using Orvane::Core::Json;
using Orvane::Core::ValueRules;

// The reports of the types, grouped by `by` in the order of first appearance.
std::vector<std::vector<const Json*>> Grouped(const Json& unsent, const std::set<std::string, std::less<>>& types,
    std::string_view by)
{
    // The groups hold pointers into `unsent`, so the caller must keep that array alive and
    // unchanged while it uses them.
    std::vector<std::vector<const Json*>> groups;
    std::map<std::string, std::size_t, std::less<>> groupOf;
    for (const Json& report : unsent) {
        if (!types.contains(ValueRules::S(report, "type"))) {
            continue;
        }
        ValueRules::S(report, "id");
        ValueRules::S(report, "key");
        // The index offered is the place a new group would get. For types adopt, spend, adopt the
        // first two make groups 0 and 1, and the third finds index 0 and joins the first group.
        const auto [at, made] = groupOf.try_emplace(ValueRules::S(report, by), groups.size());
        if (made) {
            groups.emplace_back();
        }
        groups[at->second].push_back(&report);
    }
    return groups;
}

// Copies the ids out in chunk order, so that the store can be edited by id without touching the
// snapshot the pointers lead into.
std::vector<std::string> IdsOf(std::span<const Json* const> chunk)
{
    std::vector<std::string> ids;
    for (const Json* report : chunk) {
        ids.push_back(report->at("id").get<std::string>());
    }
    return ids;
}

// Filters the section handed over by PoolEdit by id instead of writing back what is left of the
// snapshot, so a report queued after the snapshot was taken stays in the queue.
void RemoveReports(const HonestCodeStore& store, const std::string& station, std::span<const std::string> ids)
{
    const std::set<std::string, std::less<>> gone(ids.begin(), ids.end());
    store.PoolEdit(station, [&](Json& section) {
        Json& unsent = HonestCodeStore::Queue(section, "unsent");
        Json kept = Json::array();
        for (Json& report : unsent) {
            const auto id = report.find("id");
            // A report without a text id can match nothing in the list and is kept.
            if (id == report.end() || !id->is_string() || !gone.contains(id->get_ref<const std::string&>())) {
                kept.push_back(std::move(report));
            }
        }
        // Must be worked out before the assignment below, after which both sizes say nothing about
        // what was removed.
        const bool changed = kept.size() != unsent.size();
        unsent = std::move(kept);
        return changed;
    });
}

}

// Works from one snapshot of the queue: groups it by type, sends each group in chunks and takes
// each chunk off the stored queue before the next is sent. If Op throws at the third chunk, the
// first two are already gone and the rest wait for a later flush.
void HonestPool::FlushPrinted(const std::string& station, const std::string& salt, std::stop_token stop)
{
    const auto section = store_->PoolSnapshot();
    const Json* unsent = section ? PoolWire::ArrayMember(*section, "unsent") : nullptr;
    if (unsent == nullptr) {
        return;
    }
    // One request carries reports of one type, because the type is also the name of the operation
    // sent.
    const auto groups = Grouped(*unsent, {"spend", "adopt"}, "type");
    // The layouts load the reprint documents: only when a spent code is told.
    const bool spent = std::ranges::any_of(groups, [](const auto& group) { return group.front()->at("type") == "spend"; });
    // The decltype gives an empty container of the same type, so the lookup below works unchanged
    // when no layouts were loaded.
    const auto layouts = spent ? store_->PrintedLayouts() : decltype(store_->PrintedLayouts()) {};
    for (const auto& group : groups) {
        const std::string type = group.front()->at("type").get<std::string>();
        for (std::size_t from = 0; from < group.size(); from += FlushChunk) {
            // The last chunk takes what is left: FlushChunk + 1 reports make one full chunk and
            // one with a single report.
            const std::span<const Json* const> chunk(group.data() + from, std::min(FlushChunk, group.size() - from));
            Json keys = Json::array();
            for (const Json* report : chunk) {
                const std::string key = report->at("key").get<std::string>();
                const std::string k = PoolWire::Digest(salt, key);
                if (type == "adopt") {
                    // The organisation is digested from the owner noted in the report itself, so
                    // an adopted code keeps that owner whatever organisation the store has now.
                    // The key goes as a digest, with its first 14 characters in clear.
                    keys.push_back(Json {{"k", k}, {"g", key.substr(0, PoolWire::GtinLength)},
                        {"org", PoolWire::Digest(salt, ValueRules::S(*report, "owner"))},
                        {"tag", PoolWire::Tag(salt, PoolWire::Flag(*report, "remark"))}});
                } else if (const auto layout = layouts.find(key); layout != layouts.end()) {
                    keys.push_back(Json {{"k", k}, {"layout", layout->second}});
                } else {
                    // A spent code without a known layout goes as a bare digest, so one `keys`
                    // array may mix objects and strings.
                    keys.push_back(k);
                }
            }
            // The request must come before the removal: an exception from Op skips RemoveReports
            // and the chunk stays queued.
            Op(type, Json {{"keys", std::move(keys)}}, stop);
            RemoveReports(*store_, station, IdsOf(chunk));
        }
    }
}

// Sends returned codes job by job, since one request names a single job. Unlike FlushPrinted, it
// settles each chunk through the store's PoolReturned or PoolUnreturned and not through
// RemoveReports.
void HonestPool::FlushReturns(const std::string& station, const std::string& salt, std::stop_token stop)
{
    const auto section = store_->PoolSnapshot();
    const Json* unsent = section ? PoolWire::ArrayMember(*section, "unsent") : nullptr;
    if (unsent == nullptr) {
        return;
    }
    // Reports with an empty job share a group of their own, so the test inside the loop holds for
    // that group's every chunk and no request is made for it.
    for (const auto& group : Grouped(*unsent, {"return"}, "job")) {
        const std::string job = group.front()->at("job").get<std::string>();
        for (std::size_t from = 0; from < group.size(); from += CodeChunk) {
            const std::span<const Json* const> chunk(group.data() + from, std::min(CodeChunk, group.size() - from));
            if (job.empty()) {
                // The pool never gave these codes, so it has nothing to take back: they stay here.
                store_->PoolUnreturned(station, IdsOf(chunk));
                continue;
            }
            Json codes = Json::array();
            for (const Json* report : chunk) {
                const std::string key = report->at("key").get<std::string>();
                // The digest uses the same salt and the same full key as the printed reports do,
                // so a code has one `k` in both kinds of request.
                codes.push_back(Json {{"k", PoolWire::Digest(salt, key)}, {"g", key.substr(0, PoolWire::GtinLength)},
                    {"tag", PoolWire::Tag(salt, PoolWire::Flag(*report, "remark"))}, {"c", ValueRules::S(*report, "c")}});
            }
            Op("return", Json {{"job", job}, {"codes", std::move(codes)}}, stop);
            // Reached only when Op has returned; if it throws, this chunk and the later ones are
            // not marked.
            store_->PoolReturned(station, IdsOf(chunk));
        }
    }
}

}
