// The pool object: its lock, the envelope of one pool operation, opening (binding and adoption),
// the upload of the store's codes that are out to the pool, the cycle and the removal of a file.
#include "appcore/pool/HonestPool.h"

#include "appcore/pool/PoolWire.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"

#include <chrono>
#include <map>
#include <utility>

namespace Tamsel {
namespace {

using Orvane::Core::Json;
using Orvane::Core::ValueRules;

}

// client_ is built from *store_, so store_ must stay declared before it. services_ keeps a copy
// from which BeforeSignOut builds a second pool.
HonestPool::HonestPool(std::shared_ptr<const HonestCodeStore> store, WorkspaceClient::Services services)
    : store_(std::move(store)), services_(services), client_(*store_, std::move(services))
{
}

// Sends the body as a list of one, so only the first result is read; a missing, empty or malformed
// list counts as an invalid response. A type or id already in the body is overwritten, so a job's
// id has to travel under "job".
Json HonestPool::Op(std::string_view name, Json body, std::stop_token stop)
{
    body["type"] = "pool." + std::string(name);
    body["id"] = Orvane::Core::GuidText::New();
    Json answer = client_.Ops("pool", Json::array({std::move(body)}), stop);
    const auto results = answer.find("results");
    if (results == answer.end() || !results->is_array() || results->empty() || !results->front().is_object()) {
        throw WorkspaceFailure("INVALID_RESPONSE");
    }
    return std::move(results->front());
}

// Prepares the pool for the requests that follow: a session, the store's binding to the workspace
// and, unless the section is marked adopted, the adoption of the store's entries. Without a
// session the result is unconnected and callers leave the pool alone.
HonestPool::Opening HonestPool::Open(std::stop_token stop)
{
    if (!client_.Session(stop)) {
        return {};
    }
    const auto workspace = client_.Workspace();
    if (!workspace) {
        throw WorkspaceFailure("INVALID_RESPONSE");
    }
    const auto section = store_->PoolSnapshot();
    if (!section) {
        throw WorkspaceFailure("STATION_MOVED");
    }
    Opening opening {true, ValueRules::S(*section, "station"), ValueRules::S(*workspace, "salt")};
    store_->BindPool(opening.Station, *workspace);
    // Read again after the binding, because the adopted flag must be that of the section as it is
    // now bound.
    const auto bound = store_->PoolSnapshot();
    if (bound && PoolWire::Flag(*bound, "adopted")) {
        return opening;
    }
    const std::string& salt = opening.Salt;
    const auto adopt = store_->PoolEntries(true);
    // 4500 entries make requests of 2000, 2000 and 500. Key and owner go as digests made with the
    // salt, the GTIN as it is.
    for (std::size_t from = 0; from < adopt.size(); from += OpenAdoptChunk) {
        Json keys = Json::array();
        for (std::size_t i = from; i < std::min(adopt.size(), from + OpenAdoptChunk); ++i) {
            const auto& entry = adopt[i];
            keys.push_back(Json {{"k", PoolWire::Digest(salt, entry.Key)}, {"g", entry.Gtin},
                {"org", PoolWire::Digest(salt, entry.Owner)}, {"tag", PoolWire::Tag(salt, entry.Remark)}});
        }
        Op("adopt", Json {{"keys", std::move(keys)}}, stop);
    }
    Upload(opening.Station, salt, stop);
    // The empty one closes this computer's adoption.
    Op("adopt", Json {{"keys", Json::array()}}, stop);
    // Set only after every request was answered, so a failure or stop before this line makes the
    // next Open run the adoption again.
    store_->PoolEdit(opening.Station, [](Json& edited) {
        edited["adopted"] = true;
        return true;
    });
    return opening;
}

// Gathers the entries by owner and file, because one add request names a single org and file for
// all its codes. Groups keep the order in which their first entries appear.
void HonestPool::Upload(const std::string& station, const std::string& salt, std::stop_token stop)
{
    using Entry = HonestCodeStore::PoolEntry;
    const auto entries = store_->PoolEntries(false);
    std::vector<std::vector<Entry>> groups;
    std::map<std::pair<std::string, std::string>, std::size_t> groupOf;
    for (const Entry& entry : entries) {
        // The map holds the group's index rather than a reference, which the growing vector would
        // invalidate.
        const auto [at, made] = groupOf.try_emplace({entry.Owner, entry.File}, groups.size());
        if (made) {
            groups.emplace_back();
        }
        groups[at->second].push_back(entry);
    }
    // Answered chunks leave the store together, at most once a second and at the end: a rewrite of
    // the sealed store per chunk costs more than the requests. A code answered and not yet dropped
    // stays "out", never usable here, and goes again after a crash; the pool knows it by its digest.
    std::vector<Entry> answered;
    auto dropped = std::chrono::steady_clock::now();
    const auto drop = [&] {
        if (!answered.empty()) {
            store_->Uploaded(station, answered);
            answered.clear();
        }
        dropped = std::chrono::steady_clock::now();
    };
    try {
        for (const auto& group : groups) {
            const std::string org = PoolWire::Digest(salt, group.front().Owner);
            const std::string file = PoolWire::Digest(salt, group.front().File);
            // A group of 400 codes goes as 150, 150 and 100.
            for (std::size_t from = 0; from < group.size(); from += CodeChunk) {
                const std::span<const Entry> chunk(group.data() + from, std::min(CodeChunk, group.size() - from));
                Json codes = Json::array();
                for (const Entry& entry : chunk) {
                    codes.push_back(Json {{"g", entry.Gtin}, {"k", PoolWire::Digest(salt, entry.Key)},
                        {"tag", PoolWire::Tag(salt, entry.Remark)}, {"c", entry.Text}});
                }
                Op("add", Json {{"org", org}, {"file", file}, {"codes", std::move(codes)}}, stop);
                // Answered: from now on these codes are the pool's.
                answered.insert(answered.end(), chunk.begin(), chunk.end());
                if (std::chrono::steady_clock::now() - dropped >= UploadedEvery) {
                    drop();
                }
            }
        }
    } catch (...) {
        // Chunks answered before the failure are already the pool's, so they leave the store
        // before the error goes on.
        drop();
        throw;
    }
    drop();
}

// Runs one cycle: printed reports, returns, unfinished jobs, upload and, with refresh, the pool's
// counts. A failure in one step leaves the method, so the steps after it wait for a later call.
void HonestPool::Synchronize(bool refresh, std::stop_token stop)
{
    const StoppableLock::Held held(lock_, stop);
    const Opening opening = Open(stop);
    if (!opening.Connected) {
        return;
    }
    const std::string& station = opening.Station;
    FlushPrinted(station, opening.Salt, stop);
    store_->QueueUnusedPoolReturns(station, ReturnAge);
    FlushReturns(station, opening.Salt, stop);
    const auto section = store_->PoolSnapshot();
    std::int64_t since = -1;
    if (section) {
        if (const auto seq = section->find("seq"); seq != section->end() && seq->is_number_integer()) {
            since = seq->get<std::int64_t>();
        }
        if (const Json* pending = PoolWire::ArrayMember(*section, "pending")) {
            // Jobs left by a crash or a lost answer are completed here from what the store
            // recorded of them.
            for (const Json& job : *pending) {
                if (job.is_object()) {
                    Recover(station, opening.Salt, job, stop);
                }
            }
        }
    }
    store_->ForgetSettledPoolJobs(station);
    Upload(station, opening.Salt, stop);
    if (!refresh) {
        return;
    }
    const Json changes = client_.Changes("pool", since, stop);
    const Json* products = PoolWire::ArrayMember(changes, "products");
    if (products == nullptr) {
        return;
    }
    const std::int64_t seq = PoolWire::Whole(changes, "seq");
    // The counts and their seq are replaced together, so that the next request starts from the
    // state the counts belong to.
    store_->PoolEdit(station, [&](Json& edited) {
        if (edited.value("counts", Json()) == *products && edited.value("seq", Json()) == seq) {
            return false;
        }
        edited["counts"] = *products;
        edited["seq"] = seq;
        return true;
    });
}

// The file must belong to the store's current organisation. A test file, or any file while
// unconnected, is removed from the store alone; an absent Test value counts as not a test.
bool HonestPool::RemoveFile(const HonestFile& file, bool confirmed, std::stop_token stop)
{
    const StoppableLock::Held held(lock_, stop);
    if (file.Owner() != store_->Organisation()) {
        throw InvalidDataError(PoolWire::ChangedText);
    }
    if (!file.Test.value_or(false)) {
        const Opening opening = Open(stop);
        if (opening.Connected) {
            // Uploaded first, so that codes still waiting in the store reach the pool before it is
            // asked to remove the file.
            Upload(opening.Station, opening.Salt, stop);
            const Json answer = Op("remove",
                Json {{"org", PoolWire::Digest(opening.Salt, file.Owner())}, {"file", PoolWire::Digest(opening.Salt, file.Id)},
                    {"confirmed", confirmed}},
                stop);
            // Nothing has been removed from the store yet, so the caller can repeat the call with
            // confirmed set.
            if (PoolWire::Flag(answer, "confirm")) {
                return false;
            }
            PoolWire::Whole(answer, "removed");
        }
    }
    return store_->RemoveLoadedFile(file, confirmed);
}

}
