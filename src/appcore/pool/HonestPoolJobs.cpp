// Take jobs: written into the store before any request names them, then completed (take, fetch
// pages, exact literals, stored, received) as often as it takes; a repeated job id is answered alike.
#include "appcore/pool/HonestPool.h"

#include "appcore/printing/PrintClock.h"
#include "appcore/pool/PoolWire.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"

#include <algorithm>
#include <set>

namespace Tamsel {
namespace {

using Orvane::Core::Json;
using Orvane::Core::ValueRules;

// The one pending job of that id; the changed-data text when there is none or more than one.
Json& OnePending(Json& section, std::string_view job)
{
    // The scan goes on after a match, since a second job with the same id must be noticed before
    // either is edited.
    Json* found = nullptr;
    for (Json& pending : HonestCodeStore::Queue(section, "pending")) {
        const auto id = pending.find("job");
        if (id != pending.end() && id->is_string() && id->get_ref<const std::string&>() == job) {
            if (found != nullptr) {
                throw InvalidDataError(PoolWire::ChangedText);
            }
            found = &pending;
        }
    }
    if (found == nullptr) {
        throw InvalidDataError(PoolWire::ChangedText);
    }
    return *found;
}

}

// Used when the pool cannot serve the job, so that a later cycle does not ask for it again.
void HonestPool::Forget(const std::string& station, std::string_view job)
{
    store_->PoolEdit(station, [&](Json& section) {
        const Json& gone = OnePending(section, job);
        Json& pending = section["pending"];
        // The entry is found by its address, not its value: OnePending returned a reference into
        // this array, and erase is given its index.
        pending.erase(std::ranges::find_if(pending, [&](const Json& one) { return &one == &gone; }) - pending.begin());
        return true;
    });
}

// Carries a recorded job on from its flags: without stored it takes, fetches and stores the codes,
// without received it confirms them, and with both it makes no request. Prepare calls it for a new
// job and Synchronize for those left pending, each time under the job's recorded id.
HonestPool::JobResult HonestPool::Recover(const std::string& station, const std::string& salt, const Json& job,
    std::stop_token stop)
{
    const std::string jobId = ValueRules::S(job, "job");
    const std::string owner = ValueRules::S(job, "owner");
    if (!PoolWire::Flag(job, "stored")) {
        std::vector<HonestCodeStore::IssuedCode> received;
        const Json* items = PoolWire::ArrayMember(job, "items");
        if (items != nullptr && !items->empty()) {
            const Json answer = Op("take", Json {{"job", jobId}, {"org", PoolWire::Digest(salt, owner)}, {"items", *items}}, stop);
            // A short answer ends the job before anything is stored; the list is passed on as the
            // service gave it.
            if (const Json* lacking = PoolWire::ArrayMember(answer, "short")) {
                Forget(station, jobId);
                return {std::nullopt, *lacking, false};
            }
            const std::int64_t total = PoolWire::Whole(answer, "total");
            // The total must equal what was asked: items of 3 and 4 need 7, and any other total is
            // an invalid response.
            std::int64_t wanted = 0;
            for (const Json& item : *items) {
                wanted += PoolWire::Whole(item, "n");
            }
            if (wanted != total) {
                throw WorkspaceFailure("INVALID_RESPONSE");
            }
            const std::string remarkTag = PoolWire::Tag(salt, true);
            // A code handed out twice in one job would be counted twice and stored once.
            std::set<std::string, std::less<>> keys;
            while (static_cast<std::int64_t>(received.size()) < total) {
                // Asks from the number already received: with a total of 7 and a first page of 5,
                // the next request starts at 5.
                const Json page = Op("fetch", Json {{"job", jobId}, {"from", received.size()}}, stop);
                const Json* codes = PoolWire::ArrayMember(page, "codes");
                // An empty page would repeat the same request for ever, and a page past the total
                // would bring more codes than were asked for.
                if (codes == nullptr || codes->empty() || static_cast<std::int64_t>(received.size() + codes->size()) > total) {
                    throw WorkspaceFailure("INVALID_RESPONSE");
                }
                for (const Json& code : *codes) {
                    // A page element that is no object would never let the count reach the total.
                    if (!code.is_object()) {
                        throw WorkspaceFailure("INVALID_RESPONSE");
                    }
                    std::string text = ValueRules::S(code, "c");
                    const std::string key = HonestCodeStore::StoredKey(text);
                    // The key is worked out from the text itself; it must agree with the digest
                    // and GTIN the service sent and be new within this job.
                    if (PoolWire::Digest(salt, key) != ValueRules::S(code, "k") || !key.starts_with(ValueRules::S(code, "g") + "/")
                        || !keys.insert(key).second) {
                        throw WorkspaceFailure("INVALID_RESPONSE");
                    }
                    received.push_back({std::move(text), ValueRules::S(code, "tag") == remarkTag});
                }
            }
        }
        const Json* literals = PoolWire::ArrayMember(job, "literals");
        if (literals != nullptr && !literals->empty()) {
            // Literals are texts the caller already has, so they are not fetched: exact asks for
            // their keys, and adds holds the full texts for the upload that follows.
            Json exact = Json::array();
            std::vector<Json> adds;
            const std::string regular = PoolWire::Tag(salt, false);
            for (const Json& literal : *literals) {
                if (!literal.is_string()) {
                    throw InvalidDataError(PoolWire::ChangedText);
                }
                const std::string& text = literal.get_ref<const std::string&>();
                const std::string key = HonestCodeStore::StoredKey(text);
                const std::string k = PoolWire::Digest(salt, key);
                const std::string g = key.substr(0, PoolWire::GtinLength);
                exact.push_back(Json {{"k", k}, {"g", g}});
                adds.push_back(Json {{"k", k}, {"g", g}, {"tag", regular}, {"c", text}});
            }
            const Json answer = Op("exact", Json {{"job", jobId}, {"codes", std::move(exact)}}, stop);
            // One refusal drops the whole job before any add request or the store is reached. The
            // job id is still returned, with Refused set.
            if (const Json* refused = PoolWire::ArrayMember(answer, "refused"); refused != nullptr && !refused->empty()) {
                Forget(station, jobId);
                return {jobId, std::nullopt, true};
            }
            const std::string org = PoolWire::Digest(salt, owner);
            const std::string file = PoolWire::Digest(salt, PoolWire::Earlier);
            for (std::size_t from = 0; from < adds.size(); from += CodeChunk) {
                Json codes = Json::array();
                for (std::size_t i = from; i < std::min(adds.size(), from + CodeChunk); ++i) {
                    codes.push_back(adds[i]);
                }
                Op("add", Json {{"job", jobId}, {"org", org}, {"file", file}, {"codes", std::move(codes)}}, stop);
            }
            for (const Json& literal : *literals) {
                received.push_back({literal.get<std::string>(), false});
            }
        }
        // Stored in one call after all pages and literals are in, so a failure before it leaves
        // none of the job's codes in the store and its pending entry for a later cycle.
        store_->StorePoolJob(station, jobId, owner, received);
    }
    if (!PoolWire::Flag(job, "received")) {
        // Confirmed only after the codes are in the store; if the answer is lost, the flag stays
        // unset and the next cycle sends it again.
        Op("received", Json {{"job", jobId}}, stop);
        store_->PoolEdit(station, [&](Json& section) {
            OnePending(section, jobId)["received"] = true;
            return true;
        });
    }
    return {jobId, std::nullopt, false};
}

// Without a session the result is empty: no job, no shortage and no refusal. Otherwise the new job
// is recorded and Recover completes it at once.
HonestPool::JobResult HonestPool::Prepare(std::span<const Item> items, std::span<const std::string> literals,
    std::stop_token stop, const std::optional<std::string>& localJob)
{
    const StoppableLock::Held held(lock_, stop);
    const Opening opening = Open(stop);
    if (!opening.Connected) {
        return {};
    }
    const std::string id = Orvane::Core::GuidText::New();
    Json requests = Json::array();
    for (const Item& item : items) {
        requests.push_back(Json {{"g", item.Gtin}, {"tag", PoolWire::Tag(opening.Salt, item.Remark)}, {"n", item.Count}});
    }
    Json texts = Json::array();
    for (const std::string& literal : literals) {
        texts.push_back(literal);
    }
    const auto at = std::chrono::duration_cast<std::chrono::milliseconds>(PrintClock::UtcNow().time_since_epoch()).count();
    // Without a caller's id the job's own id serves as localJob. The owner is fixed here, so a
    // later recovery uses the organisation of this moment.
    const Json job {{"job", id}, {"owner", store_->Organisation()}, {"localJob", localJob.value_or(id)},
        {"at", static_cast<std::int64_t>(at)}, {"items", std::move(requests)}, {"literals", std::move(texts)}};
    // In the store before any request names it: a crash from here on leaves it for the next cycle.
    store_->PoolEdit(opening.Station, [&](Json& section) {
        HonestCodeStore::Queue(section, "pending").push_back(job);
        return true;
    });
    return Recover(opening.Station, opening.Salt, job, stop);
}

}
