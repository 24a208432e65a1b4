// The codes that move between the store and the pool: uploaded ones removed, issued ones stored as
// taken, unused ones given back, confirmed returns removed, and settled jobs forgotten.
#include "appcore/codes/store/HonestCodeStore.h"

#include "appcore/codes/store/StoreProductLookup.h"
#include "appcore/codes/store/StoreRecords.h"
#include "appcore/printing/PrintClock.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"

#include <chrono>
#include <set>

namespace Tamsel {
namespace {

using Orvane::Core::Json;
using Orvane::Core::ValueRules;

constexpr const char* PoolDataChangedText = "Данные изменились. Повторите действие";
// A key begins with its GTIN, so the first 14 characters of a queued operation's key lead to its
// product.
constexpr std::size_t KeyGtinLength = 14;

// Only a real JSON true counts: an absent member, a null, the number 1 or the text "true" all read
// as false.
bool JobFlag(const Json& object, std::string_view name)
{
    const auto found = object.find(name);
    return found != object.end() && found->is_boolean() && found->get<bool>();
}

std::int64_t UnixMilliseconds(std::chrono::system_clock::time_point at)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
}

// The pending jobs younger than the age: their codes are not given back yet.
std::set<std::string, std::less<>> RecentJobs(const Json& section, std::chrono::milliseconds age)
{
    std::set<std::string, std::less<>> recent;
    const auto pending = section.find("pending");
    if (pending == section.end() || !pending->is_array()) {
        return recent;
    }
    const std::int64_t now = UnixMilliseconds(PrintClock::UtcNow());
    for (const Json& job : *pending) {
        const auto at = job.find("at");
        // A job without a whole-number time gets 0, the start of 1970, and so counts as old rather
        // than holding its codes back for good.
        const std::int64_t made = at != job.end() && at->is_number_integer() ? at->get<std::int64_t>() : 0;
        // With an age of 60000, a job made 59999 ms ago is recent and one made 60000 ms ago is
        // not. A time ahead of the clock gives a negative difference, so with an age of zero or
        // more that job stays recent.
        if (age.count() > now - made) {
            recent.insert(ValueRules::S(job, "job"));
        }
    }
    return recent;
}

// The one test for both the due check and the change in QueueUnusedPoolReturns, so the two cannot
// disagree about a code. Reserved, printed and test codes stay, as do those of a recent job.
bool Returnable(const HonestCodeStore::Entry& entry, const std::set<std::string, std::less<>>& recent)
{
    return entry.Pool == "taken" && entry.State == "free" && !entry.Test && !recent.contains(entry.PoolJob);
}

// The pending jobs that stay: all but the received ones no code and no queued report names.
Json UnsettledJobs(const HonestCodeStore::Data& content, const Json& pending, const Json& section)
{
    // Collected once over all codes and queued operations, so that each pending job then costs a
    // single lookup.
    std::set<std::string, std::less<>> inUse;
    for (const HonestCodeStore::Product& product : content.Products) {
        for (const auto& [key, entry] : product.Codes) {
            // A printed code no longer holds its job by itself; only an operation still unsent can
            // do so.
            if (!entry.PoolJob.empty() && entry.State != "printed") {
                inUse.insert(entry.PoolJob);
            }
        }
    }
    if (const auto unsent = section.find("unsent"); unsent != section.end() && unsent->is_array()) {
        for (const Json& operation : *unsent) {
            inUse.insert(ValueRules::S(operation, "job"));
        }
    }
    Json kept = Json::array();
    for (const Json& job : pending) {
        // A job leaves only when it is both received and unused. One not yet marked received stays
        // even though nothing names it.
        if (!(JobFlag(job, "received") && !inUse.contains(ValueRules::S(job, "job")))) {
            kept.push_back(job);
        }
    }
    return kept;
}

}

// Takes out the codes that were sent, comparing each stored one with the entry as it was sent. A
// code that was printed, reserved or otherwise changed in the meantime fails the comparison and
// stays.
void HonestCodeStore::Uploaded(std::string_view station, std::span<const PoolEntry> entries) const
{
    PoolWrite(station, [&](Data& content, Json&) {
        bool changed = false;
        for (const PoolEntry& sent : entries) {
            Product* product = StoreProductLookup::First(content, sent.Gtin);
            if (product == nullptr) {
                continue;
            }
            const Entry* entry = product->Codes.Find(sent.Key);
            if (entry == nullptr || entry->Pool != "out" || entry->State != "free" || entry->Test || entry->Conflict
                || entry->Code != sent.Text || entry->Owner != sent.Owner) {
                continue;
            }
            // This removes what entry points to, so the pointer must not be used afterwards.
            product->Codes.RemoveIf([&sent](const std::string& key, const Entry&) { return key == sent.Key; });
            changed = true;
        }
        return changed;
    });
}

// Works out the shorter list on the shared content first and copies the whole content only when
// some job can go.
void HonestCodeStore::ForgetSettledPoolJobs(std::string_view station) const
{
    WithLock([&] {
        const auto query = ReadQuery();
        if (!query->Pool || !query->Pool->is_object()) {
            return;
        }
        const Json& section = *query->Pool;
        const auto stationMember = section.find("station");
        const auto pending = section.find("pending");
        // Another station's section is no failure here, unlike in PoolWrite: the call just ends
        // with nothing done.
        if (stationMember == section.end() || *stationMember != station || pending == section.end() || !pending->is_array()) {
            return;
        }
        Json kept = UnsettledJobs(*query, *pending, section);
        // UnsettledJobs only leaves jobs out and adds none, so an equal size means an equal list.
        if (kept.size() == pending->size()) {
            return;
        }
        // Still under the same lock as the read above, so the list worked out from the shared
        // content fits the copy.
        auto content = ReadForChange();
        (*content->Pool)["pending"] = std::move(kept);
        Write(content, false);
    });
}

void HonestCodeStore::QueueUnusedPoolReturns(std::string_view station, std::chrono::milliseconds age) const
{
    // Stops at the first code that can go back. PoolWrite asks this on the shared content, so a
    // call with nothing to return costs no copy.
    const auto due = [&](const Data& content, const Json& section) {
        const auto recent = RecentJobs(section, age);
        for (const Product& product : content.Products) {
            for (const auto& [key, entry] : product.Codes) {
                if (Returnable(entry, recent)) {
                    return true;
                }
            }
        }
        return false;
    };
    PoolWrite(
        station,
        [&](Data& content, Json& section) {
            // Worked out again from the clock as it is now: a job may have reached the age since
            // the due check, and its codes then go back in this pass too.
            const auto recent = RecentJobs(section, age);
            bool changed = false;
            for (Product& product : content.Products) {
                for (auto& [key, entry] : product.Codes) {
                    if (!Returnable(entry, recent)) {
                        continue;
                    }
                    // The mark and the queued operation reach the file in one write, so neither is
                    // stored without the other. The mark also makes Returnable refuse the code,
                    // which keeps it from being queued twice.
                    entry.Pool = "returning";
                    // The new id is what PoolReturned and PoolUnreturned later match on; key and
                    // job lead them back to the code.
                    Queue(section, "unsent").push_back(Json {{"id", Orvane::Core::GuidText::New()}, {"type", "return"},
                        {"key", key}, {"job", entry.PoolJob}, {"remark", entry.Remark}, {"c", entry.Code}});
                    changed = true;
                }
            }
            return changed;
        },
        due);
}

void HonestCodeStore::PoolReturned(std::string_view station, std::span<const std::string> operationIds) const
{
    const std::set<std::string, std::less<>> confirmed(operationIds.begin(), operationIds.end());
    PoolWrite(station, [&](Data& content, Json& section) {
        Json& unsent = Queue(section, "unsent");
        Json kept = Json::array();
        for (Json& operation : unsent) {
            if (!confirmed.contains(ValueRules::S(operation, "id"))) {
                // The operation is moved out, but its emptied element still counts in unsent, so
                // the size comparison after the loop holds. That comparison must come before
                // unsent is replaced.
                kept.push_back(std::move(operation));
                continue;
            }
            const std::string key = ValueRules::S(operation, "key");
            const std::string job = ValueRules::S(operation, "job");
            if (Product* product = StoreProductLookup::First(content, std::string_view(key).substr(0, KeyGtinLength))) {
                // A confirmation removes a code only while it is still free, marked as returning
                // and of the same job. The operation leaves the queue even when no code matches.
                product->Codes.RemoveIf([&](const std::string& stored, const Entry& entry) {
                    return stored == key && entry.Pool == "returning" && entry.State == "free" && entry.PoolJob == job;
                });
            }
        }
        const bool changed = kept.size() != unsent.size();
        unsent = std::move(kept);
        return changed;
    });
}

// Undoes QueueUnusedPoolReturns for the given operations: they leave the queue, and a code still
// marked as returning becomes the store's own again.
void HonestCodeStore::PoolUnreturned(std::string_view station, std::span<const std::string> operationIds) const
{
    const std::set<std::string, std::less<>> dropped(operationIds.begin(), operationIds.end());
    PoolWrite(station, [&](Data& content, Json& section) {
        Json& unsent = Queue(section, "unsent");
        Json kept = Json::array();
        const bool pooled = content.Pooled();
        for (Json& operation : unsent) {
            if (!dropped.contains(ValueRules::S(operation, "id"))) {
                kept.push_back(std::move(operation));
                continue;
            }
            const std::string key = ValueRules::S(operation, "key");
            const std::string job = ValueRules::S(operation, "job");
            if (Product* product = StoreProductLookup::First(content, std::string_view(key).substr(0, KeyGtinLength))) {
                Entry* entry = product->Codes.Find(key);
                if (entry != nullptr && entry->Pool == "returning" && entry->State == "free" && entry->PoolJob == job) {
                    // "out" is the state PoolEntries lists for adding to the pool, so the code is
                    // offered once more. In local mode, or for a test or conflicting code, the
                    // state is left empty instead.
                    entry->Pool = pooled && !entry->Test && !entry->Conflict ? "out" : "";
                    // Without a job name the code no longer keeps that job in the pending list
                    // when settled jobs are forgotten.
                    entry->PoolJob.clear();
                }
            }
        }
        const bool changed = kept.size() != unsent.size();
        unsent = std::move(kept);
        return changed;
    });
}

// Stores the codes of a job all or none: a throw on one code leaves before PoolWrite writes, and
// the changed copy is dropped with the codes already added to it.
void HonestCodeStore::StorePoolJob(std::string_view station, std::string_view job, std::string_view owner,
    std::span<const IssuedCode> codes) const
{
    PoolWrite(station, [&](Data& content, Json& section) {
        Json* found = nullptr;
        for (Json& pending : Queue(section, "pending")) {
            if (ValueRules::S(pending, "job") == job) {
                // Two pending jobs with one name would leave it open which of them to mark, so the
                // change is refused.
                if (found != nullptr) {
                    throw InvalidDataError(PoolDataChangedText);
                }
                // Points into the pending array, which nothing in this change grows or shrinks, so
                // it still holds when the job is marked at the end.
                found = &pending;
            }
        }
        if (found == nullptr) {
            throw InvalidDataError(PoolDataChangedText);
        }
        // Makes a repeated call harmless: once the job is marked, its codes are not added again
        // and nothing is written.
        if (JobFlag(*found, "stored")) {
            return false;
        }
        for (const IssuedCode& issued : codes) {
            const auto code = services_.rules.Parse(issued.Text, false);
            if (!code) {
                throw InvalidDataError(PoolDataChangedText);
            }
            // Looked up afresh for each code, because adding a product can move the others in
            // memory and make an earlier pointer invalid.
            Product* product = StoreProductLookup::First(content, code->Gtin);
            if (product == nullptr) {
                product = &content.Products.emplace_back();
                product->Gtin = code->Gtin;
            }
            if (Entry* stored = product->Codes.Find(code->Key)) {
                // A code that is here already is taken over only when its text is the same and it
                // is free, no test and without conflict. Its stored owner and remark stay as they
                // are.
                if (stored->Code != code->Text || stored->State != "free" || stored->Test || stored->Conflict) {
                    throw InvalidDataError(PoolDataChangedText);
                }
                stored->Pool = "taken";
                stored->PoolJob = job;
                continue;
            }
            Entry entry;
            entry.Code = code->Text;
            entry.Owner = owner;
            entry.Remark = issued.Remark;
            entry.Pool = "taken";
            entry.PoolJob = job;
            product->Codes.Add(code->Key, std::move(entry));
        }
        (*found)["stored"] = true;
        // Goes in the same write as the stored mark, so the member is dropped only together with
        // the codes being kept.
        found->erase("literals");
        return true;
    });
}

}
