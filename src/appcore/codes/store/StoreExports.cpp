// Export reservations settled: finished as used once the file is published, or returned (codes
// free, counter numbers given back) when it never was.
#include "appcore/codes/store/HonestCodeStore.h"

#include "appcore/codes/store/StoreRecords.h"
#include "appcore/output/FieldCounterStore.h"
#include "appcore/runs/OffsetDateTime.h"
#include "core/services/TamselError.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <set>
#include <utility>

namespace Tamsel {

namespace {

// Exports without counter numbers leave the counter store untouched, both when finished and when
// returned.
bool CarriesCounterNumbers(const ReprintJob& history)
{
    return std::any_of(history.Labels.begin(), history.Labels.end(), [](const ReprintZiver& label) { return !label.Numbers.empty(); });
}

// The caller's store comes first, then the configured one, then the profile's.
FieldCounterStore ExportCounterStore(const FieldCounterStore* given, const FieldCounterStore* configured)
{
    if (given != nullptr) {
        return *given;
    }
    return configured != nullptr ? *configured : FieldCounterStore::OfProfile();
}

// The store reads a returning mark back only with a staging name and without retry files; for
// any other reservation there is no staging file to keep judging, so it is returned unmarked.
bool KeepsReturningMark(const HonestCodeStore::ExportReservation& reservation)
{
    return reservation.Staging && reservation.RetryFiles.empty();
}

}

// Changes the content in memory; the caller has to write it. All checks come before the first
// change, so a mismatch throws with the content as it was.
bool HonestCodeStore::SettleExport(Data& content, const ExportReservation& reservation, bool used) const
{
    // A copy: the reservation may be the one this removes from the content.
    const std::string id = reservation.History.Id;
    // A set, because labels may repeat a code: labels with A, A and B need two held entries, not
    // three.
    std::set<std::string, std::less<>> codes;
    for (const auto& label : reservation.History.Labels) {
        for (const auto& [field, code] : label.Codes) {
            codes.insert(code);
        }
    }
    std::vector<std::pair<const std::string*, Entry*>> held;
    for (auto& product : content.Products) {
        for (auto& [key, entry] : product.Codes) {
            if (entry.Job == id) {
                held.emplace_back(&key, &entry);
            }
        }
    }
    // The equal count finds codes whose entry no longer holds this job, the test of each entry
    // finds one that is not reserved or not on the labels. Three codes with two held entries are
    // refused.
    const bool matches = held.size() == codes.size() && std::all_of(held.begin(), held.end(), [&codes](const auto& item) {
        return item.second->State == "reserved" && codes.contains(item.second->Code);
    });
    if (!matches) {
        throw InvalidDataError("Резерв марки для этого экспорта не совпадает с записью учёта");
    }
    for (const auto& [key, entry] : held) {
        SetState(content, *key, *entry, used ? "printed" : "free");
        // ExportSettled later knows a used export by this mark; a returned code loses it.
        entry->ExportId = used ? id : std::string();
        entry->Job.clear();
    }
    const std::string count = std::to_string(codes.size());
    if (used) {
        content.Reprint.push_back(reservation.History);
        content.Journal.push_back({OffsetDateTime::Now(), "Экспорт: использовано марок " + count});
    } else {
        content.Journal.push_back({OffsetDateTime::Now(), "Прерванный экспорт: возвращено марок " + count});
    }
    // Erased last, since `reservation` may refer to the element removed here.
    return content.Exports.erase(id) > 0;
}

// Tells a finished export from one returned or unknown once its reservation is gone. Printed
// entries answer for it when its job is not in the reprint history.
bool HonestCodeStore::ExportSettled(const Data& content, std::string_view exportId)
{
    if (std::any_of(content.Reprint.begin(), content.Reprint.end(), [&](const ReprintJob& job) { return job.Id == exportId; })) {
        return true;
    }
    for (const auto& product : content.Products) {
        for (const auto& [key, entry] : product.Codes) {
            if (entry.State == "printed" && entry.ExportId == exportId) {
                return true;
            }
        }
    }
    return false;
}

// Finishing again an export already used gives true, so a repeated call does no harm to the books.
bool HonestCodeStore::FinishExport(std::string_view exportId, const FieldCounterStore* counters) const
{
    return WithLock([&] {
        auto content = ReadForChange();
        const auto found = content->Exports.find(exportId);
        if (found == content->Exports.end()) {
            return ExportSettled(*content, exportId);
        }
        // A marked return has been decided and may already have lost its staging file; it can no
        // longer become used.
        if (found->second.Returning) {
            return false;
        }
        // A copy, because settling erases the element that `found` points to.
        const ExportReservation reservation = found->second;
        // Settled in memory first: a reservation that does not match its codes leaves the counters alone too.
        SettleExport(*content, reservation, true);
        // Before the write: if the counters throw, the store on disk still has the reservation.
        if (CarriesCounterNumbers(reservation.History)) {
            ExportCounterStore(counters, services_.counters).SettleExport(exportId, true);
        }
        Write(content, false);
        // Dropped after the write, because while the reservation is on disk the replay may be
        // needed to judge a partial staging file.
        DropReplay(exportId);
        return true;
    });
}

// Must run under the store's lock. `content` may be replaced by a fresh read, so pointers and
// iterators into the old one must not be used afterwards.
bool HonestCodeStore::ReturnExport(std::shared_ptr<Data>& content, const ExportReservation& reservation,
    const FieldCounterStore* counters) const
{
    // Copied before the content it may live in is replaced.
    ExportReservation returned = reservation;
    if (!returned.Returning && KeepsReturningMark(returned)) {
        // Once this is on disk no crash can make the export count as published.
        returned.Returning = true;
        content->Exports.insert_or_assign(returned.History.Id, returned);
        Write(content, false);
        content = ReadForChange();
    }
    // Throws when the staging file holds something else; it is then not removed and the codes stay
    // reserved. A crash after the removal leaves a marked reservation, which RecoverExports takes
    // up again, passing this step as the file is gone.
    if (HasUnpublishedStage(returned)) {
        Orvane::Platform::FileSystem::Remove(StagingPath(returned));
    }
    SettleExport(*content, returned, false);
    if (CarriesCounterNumbers(returned.History)) {
        ExportCounterStore(counters, services_.counters).SettleExport(returned.History.Id, false);
    }
    Write(content, false);
    DropReplay(returned.History.Id);
    return true;
}

// False when there is no such reservation, whether it was settled earlier or never made.
bool HonestCodeStore::CancelExport(std::string_view exportId, const FieldCounterStore& counters) const
{
    return WithLock([&] {
        auto content = ReadForChange();
        const auto found = content->Exports.find(exportId);
        if (found == content->Exports.end()) {
            return false;
        }
        const ExportReservation reservation = found->second;
        return ReturnExport(content, reservation, &counters);
    });
}

}
