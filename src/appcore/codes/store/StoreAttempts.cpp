// Print attempts of a job with a known number of labels: recorded before sending, settled after
// it, and the pending print closed once its codes left "reserved".
#include "appcore/codes/store/HonestCodeStore.h"

#include "appcore/codes/store/ReprintJob.h"
#include "appcore/codes/store/StoreCodeLookup.h"
#include "appcore/codes/store/StoreRecords.h"
#include "core/services/TamselError.h"

#include <algorithm>
#include <set>
#include <unordered_set>

namespace Tamsel {

namespace {

constexpr const char* ChangedDataText = "Данные изменились. Повторите действие";

auto PendingOf(HonestCodeStore::Data& content, std::string_view job)
{
    // The iterator points into PendingPrints and is no longer usable once an element is erased
    // from there.
    return std::find_if(content.PendingPrints.begin(), content.PendingPrints.end(),
        [&](const ReprintJob& pending) { return pending.Id == job; });
}

// Walks all codes of all products and cannot be stopped early, so callers that look for one match
// gather it in a flag.
template <typename Visit> void ForEachEntry(HonestCodeStore::Data& content, Visit visit)
{
    for (auto& product : content.Products) {
        for (auto& [key, entry] : product.Codes) {
            visit(key, entry);
        }
    }
}

}

// Reads, checks and writes under one store lock, so no other holder of the lock can change the job
// between the check and the write. Both refusals come before anything is altered.
void HonestCodeStore::Attempt(std::string_view job, std::int32_t count) const
{
    WithLock([&] {
        auto content = ReadForChange();
        const auto pending = PendingOf(*content, job);
        // The count may stay or grow but not shrink, and may not pass the total: with 4 attempted
        // of 10, the counts 4 to 10 are accepted, while 3 and 11 are refused.
        if (pending == content->PendingPrints.end() || (pending->Attempted && count < *pending->Attempted)
            || count > pending->Total) {
            throw InvalidDataError(ChangedDataText);
        }
        // A code of the job that turned test, conflicting or foreign meanwhile must not be sent.
        bool spoiled = false;
        ForEachEntry(*content, [&](const std::string&, const Entry& entry) {
            spoiled = spoiled
                || (entry.Job == job && (entry.Test || entry.Conflict || entry.Owner != content->Organisation));
        });
        if (spoiled) {
            throw InvalidDataError(ChangedDataText);
        }
        pending->Attempted = count;
        Write(content, false);
    });
}

void HonestCodeStore::FinishAttempt(std::string_view job, std::int32_t printed) const
{
    WithLock([&] {
        auto content = ReadForChange();
        const auto pending = PendingOf(*content, job);
        // Settling removes the pending print, so finishing a job that is already settled changes
        // nothing and writes nothing.
        if (pending == content->PendingPrints.end()) {
            return;
        }
        SettleAttempt(*content, *pending, printed);
        Write(content, false);
    });
}

// Splits the job at the last printed position. With printed = 3, the codes of labels at positions
// up to 3 become printed, and every other code held by the job goes back to free. It changes only
// the content given; the caller writes it.
void HonestCodeStore::SettleAttempt(Data& content, const ReprintJob& pending, std::int32_t printed) const
{
    // The pending print may live in the list it is removed from.
    ReprintJob settled = pending;
    std::erase_if(settled.Labels, [printed](const ReprintZiver& label) { return label.Position > printed; });
    // The views point into settled.Labels, so settled may be moved only after the walk over the
    // entries.
    std::unordered_set<std::string_view> printedCodes;
    for (const auto& label : settled.Labels) {
        for (const auto& [field, code] : label.Codes) {
            printedCodes.insert(code);
        }
    }
    ForEachEntry(content, [&](const std::string& key, Entry& entry) {
        if (entry.Job == settled.Id) {
            SetState(content, key, entry, printedCodes.contains(entry.Code) ? "printed" : "free");
            // Unties the code from the job, whichever state it got.
            entry.Job.clear();
        }
    });
    // From here on `pending` may refer to a removed element, so only the copy is used.
    std::erase_if(content.PendingPrints, [&](const ReprintJob& job) { return job.Id == settled.Id; });
    // With no label printed, the job leaves no trace in the journal and its codes are simply free
    // again.
    if (!settled.Labels.empty()) {
        settled.Attempted.reset();
        content.Reprint.push_back(std::move(settled));
    }
}

// Closes a pending print from the states of its codes rather than from a printed count, and does
// nothing while even one of them is still reserved. It neither locks nor writes; both are left to
// the caller.
void HonestCodeStore::FinishPhysicalHistory(Data& content, std::string_view job) const
{
    const auto pending = PendingOf(content, job);
    if (pending == content.PendingPrints.end()) {
        return;
    }
    bool stillReserved = false;
    ForEachEntry(content, [&](const std::string&, const Entry& entry) { stillReserved = stillReserved || (entry.Job == job && entry.State == "reserved"); });
    if (stillReserved) {
        return;
    }
    const StoreCodeLookup lookup(std::as_const(content));
    // Moved out before the erase, which destroys the element and invalidates the iterator.
    ReprintJob finished = std::move(*pending);
    content.PendingPrints.erase(pending);
    // A label without codes counts as printed.
    std::erase_if(finished.Labels, [&](const ReprintZiver& label) {
        // A label stays only if each of its codes is found and printed: with one code printed and
        // the other free, the whole label is dropped.
        return !std::all_of(label.Codes.begin(), label.Codes.end(), [&](const auto& field) {
            const Entry* entry = lookup.Find(field.second);
            return entry != nullptr && entry->State == "printed";
        });
    });
    if (finished.Labels.empty()) {
        return;
    }
    // A resumable job remembers its labels batch by batch under the same id: one entry, each label once.
    const auto existing = std::find_if(content.Reprint.begin(), content.Reprint.end(),
        [&finished](const ReprintJob& remembered) { return remembered.Id == finished.Id; });
    if (existing == content.Reprint.end()) {
        content.Reprint.push_back(std::move(finished));
        return;
    }
    std::set<std::int32_t> positions;
    for (const ReprintZiver& label : existing->Labels) {
        positions.insert(label.Position);
    }
    for (ReprintZiver& label : finished.Labels) {
        // A position already remembered keeps its old label: 1 and 2 joined with 2 and 3 give 1,
        // 2, 3, with 2 as it was first recorded.
        if (positions.insert(label.Position).second) {
            existing->Labels.push_back(std::move(label));
        }
    }
    // The new labels were appended at the end, so sorting restores the order by position that a
    // job's labels keep.
    std::stable_sort(existing->Labels.begin(), existing->Labels.end(),
        [](const ReprintZiver& a, const ReprintZiver& b) { return a.Position < b.Position; });
}

}
