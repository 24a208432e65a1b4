// Codes taken for a job: looked at without taking them, moved between free, reserved and printed
// for one job, and notes in the store journal.
#include "appcore/codes/store/HonestCodeStore.h"

#include "appcore/codes/store/ReprintJob.h"
#include "appcore/codes/store/StoreCodeLookup.h"
#include "appcore/codes/store/StoreRecords.h"
#include "core/services/TamselError.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace Tamsel {

namespace {

// Moves codes between free, reserved and printed as one all-or-nothing step. Peek picks available
// codes without changing them, so they are not held for the caller, and Move checks them again
// because the store may have changed between the two locks. Move tests the whole list before it
// alters the first entry, and a refusal returns false with nothing written. Opening an export also
// saves a replay beside the store, and freeing its reserved codes closes it again.
bool IsCodeState(std::string_view state)
{
    return state == "free" || state == "reserved" || state == "printed";
}

}

// Either the full count comes back or an exception says how many there are: asked for 5 with 3
// available, it throws. A count of zero or less gives an empty list.
std::vector<std::string> HonestCodeStore::Peek(std::string_view gtin, std::int32_t count) const
{
    return WithLock([&] {
        const auto content = ReadQuery();
        const bool pooled = content->Pooled();
        std::vector<std::string> codes;
        // The ordinary stock: re-marking codes are a stock of their own.
        for (const auto& [key, entry] : SelectedCodes(*content, gtin, false)) {
            if (std::cmp_greater_equal(codes.size(), count)) {
                break;
            }
            if (entry->Available(pooled)) {
                codes.push_back(entry->Code);
            }
        }
        if (std::cmp_less(codes.size(), count)) {
            throw InvalidDataError("Для товара " + std::string(gtin) + " нужно " + std::to_string(count)
                + " кодов маркировки, доступно " + std::to_string(codes.size())
                + ". Загрузите недостающие коды или уменьшите тираж.");
        }
        return codes;
    });
}

bool HonestCodeStore::Move(std::span<const std::string> codes, std::string_view from, std::string_view to,
    std::string_view job, const std::optional<std::string>& note) const
{
    return Move(codes, from, to, job, note, MoveWith {});
}

// An empty list succeeds before the states are looked at or the lock is taken. False means a
// refusal that leaves the stored data as it was; a reservation without replay data throws instead.
bool HonestCodeStore::Move(std::span<const std::string> codes, std::string_view from, std::string_view to,
    std::string_view job, const std::optional<std::string>& note, const MoveWith& with) const
{
    if (codes.empty()) {
        return true;
    }
    // A printed code never leaves "printed".
    if (from == "printed" || !IsCodeState(from) || !IsCodeState(to)) {
        return false;
    }
    return WithLock([&] {
        auto content = ReadForChange();
        if (to == "reserved" && job.empty()) {
            return false;
        }
        if (with.reservation != nullptr) {
            if (with.replay == nullptr) {
                throw InvalidOperationError("Отсутствуют данные экспорта");
            }
            // Before the replay is saved: saving first would overwrite the open export's replay
            // under this id, and its codes could never be recovered.
            if (content->Exports.contains(job)) {
                return false;
            }
        }

        const bool pooled = content->Pooled();
        const StoreCodeLookup lookup(*content);
        std::vector<std::pair<std::string, Entry*>> entries;
        entries.reserve(codes.size());
        std::unordered_set<const Entry*> seen;
        seen.reserve(codes.size());
        for (const auto& code : codes) {
            auto [key, entry] = lookup.Locate(code);
            if (entry == nullptr || entry->State != from) {
                return false;
            }
            if (from == "free" && (!entry->Available(pooled) || entry->Owner != content->Organisation)) {
                return false;
            }
            // Only the job that reserved a code may print or free it.
            if (from == "reserved" && entry->Job != job) {
                return false;
            }
            // Compared by entry, not by text, so two texts that lead to the same entry are a
            // duplicate. Accepting both would count one code as two.
            if (!seen.insert(entry).second) {
                return false;
            }
            entries.emplace_back(std::move(key), entry);
        }

        const std::string target(to);
        // Starts only after the loop above has accepted the whole list, so no partial move reaches
        // the store. A job name stays on an entry only while it is reserved.
        for (auto& [key, entry] : entries) {
            SetState(*content, key, *entry, target);
            entry->Job = target == "reserved" ? std::string(job) : std::string();
        }
        if (with.pending != nullptr) {
            content->PendingPrints.push_back(*with.pending);
        } else if (from == "reserved") {
            FinishPhysicalHistory(*content, job);
        }
        bool droppedReservation = false;
        if (with.reservation != nullptr) {
            // Saved before the store is written, so that a written export record has its replay.
            // If the write then fails, the file has no record and PruneReplays can remove it.
            SaveReplay(job, *with.replay);
            content->Exports.emplace(std::string(job), *with.reservation);
        } else if (from == "reserved" && to == "free") {
            if (const auto reservation = content->Exports.find(job); reservation != content->Exports.end()) {
                content->Exports.erase(reservation);
                droppedReservation = true;
            }
        }
        if (note) {
            Log(*content, *note);
        }
        Write(content, false);
        // Only after the write: dropped earlier, a failed write would leave the export open in the
        // store without its replay.
        if (droppedReservation) {
            DropReplay(job);
        }
        return true;
    });
}

void HonestCodeStore::Note(const std::string& text) const
{
    WithLock([&] {
        auto content = ReadForChange();
        Log(*content, text);
        Write(content, false);
    });
}

}
