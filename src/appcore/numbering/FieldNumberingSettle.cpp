// Reserving a run's numbers and codes before output, and settling or returning them after it.
#include "appcore/numbering/FieldNumbering.h"

#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/codes/store/ReprintJob.h"
#include "appcore/numbering/LockOrder.h"
#include "appcore/numbering/MarkPlacement.h"
#include "core/digests/Sha256.h"
#include "core/services/TamselError.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace Tamsel {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;

// Moves a run's codes and counters through their states in the two stores: reserved before output,
// then printed, finished or given back. Reserve and ReserveExport meet in ReserveWith, which takes
// the codes first and the counters second; only an export without codes goes straight to the
// counter store. exportReservation_ tells an export from a print run and decides who undoes a
// failed reservation. Release, FinishExport and CancelFileExport rely on the same job id and the
// same taken lists, so the run must not take further copies after reserving.
std::vector<FieldCounterStore::Change> FieldNumbering::CounterMoves() const
{
    std::vector<FieldCounterStore::Change> moves;
    for (const std::string& id : counterOrder_) {
        const CounterRun& run = counterRuns_.at(id);
        // Each move goes from the run's base to the value after its last copy. The pointer borrows
        // the variable from counterRuns_, which has to outlive the moves.
        moves.push_back({&run.Variable, run.Base, DocumentFields::After(run.Variable, run.Base, run.Copies)});
    }
    return moves;
}

void FieldNumbering::ThrowIfRefused(bool exchanged) const
{
    if (!exchanged) {
        throw InvalidDataError(std::string(CountersTakenMessage));
    }
}

void FieldNumbering::ReserveCodes(const std::vector<unsigned char>* content) const
{
    LockOrder::BeforeCodeStoreLock();
    // The checks and the move share one lock, so what they confirm still holds when the codes are
    // reserved.
    codes_.WithLock([&] {
        if (codes_.Organisation() != organisation_.value_or(std::string())) {
            throw InvalidDataError(std::string(DataChangedMessage));
        }
        const bool stillAllowed = std::all_of(allowedTaken_.begin(), allowedTaken_.end(), [&](const AllowedKey& taken) {
            // The permitted keys may have changed since the code was picked, so they are asked for
            // again; no callback or no restriction counts as allowed.
            const auto allowed = settings_.AllowedKeys ? settings_.AllowedKeys(*taken.Template, taken.Gtin) : std::nullopt;
            return !allowed || allowed->contains(taken.Key);
        });
        if (!stillAllowed) {
            throw InvalidDataError(std::string(DataChangedMessage));
        }
        const bool literalsUsable
            = std::all_of(literals_.begin(), literals_.end(), [&](const std::string& code) { return codes_.CanUseLiteral(code); });
        if (!literalsUsable) {
            throw InvalidDataError(std::string(DataChangedMessage));
        }
        // Codes written on the label may not be in the store yet, so they are imported before the
        // move that expects them to be free.
        if (!literals_.empty()) {
            codes_.Import(HonestCodeStore::LabelFileName, literals_, {});
        }
        std::optional<ReprintJob> record;
        // An export carries its history in the reservation; other runs hand over a pending record.
        // The limit equals each list's full length, so it leaves no label out.
        if (!exportReservation_) {
            record = ReprintRecord([&](const std::string& id) { return static_cast<std::int64_t>(codesTaken_.at(id).Codes.size()); });
        }
        const std::vector<std::string> all = AllCodes();
        const HonestCodeStore::MoveWith with {
            .reservation = exportReservation_ ? &*exportReservation_ : nullptr, .replay = content, .pending = record ? &*record : nullptr};
        if (!codes_.Move(all, "free", "reserved", jobId_, std::nullopt, with)) {
            throw InvalidDataError(std::string(DataChangedMessage));
        }
    });
}

void FieldNumbering::Reserve() { ReserveWith(nullptr); }

void FieldNumbering::ReserveWith(const std::vector<unsigned char>* content)
{
    if (!missing_.empty()) {
        throw InvalidDataError(Summary());
    }
    // Codes are reserved outside the try block: when they are refused, no counter has moved and
    // nothing needs undoing.
    if (ExportsMarks()) {
        ReserveCodes(content);
    }
    if (counterRuns_.empty()) {
        return;
    }
    try {
        const std::optional<std::string> job = exportReservation_ ? std::optional(jobId_) : std::nullopt;
        ThrowIfRefused(counters_.Exchange(CounterMoves(), true, job));
    } catch (...) {
        // An export's codes stay with its reservation until the export is cancelled.
        if (ExportsMarks() && !exportReservation_) {
            // The codes are already reserved here, so a refused or failing Exchange has to hand
            // them back, or they would stay bound to a job that does not go on.
            const std::vector<std::string> all = AllCodes();
            codes_.Move(all, "reserved", "free", jobId_, std::nullopt);
        }
        throw;
    }
}

void FieldNumbering::Printed() const
{
    if (!ExportsMarks()) {
        return;
    }
    const std::vector<std::string> all = AllCodes();
    codes_.Move(all, "reserved", "printed", jobId_, "Отправлено на печать: " + std::to_string(all.size()) + ".");
}

bool FieldNumbering::Release(const UsedCounts& used) const
{
    if (!Any()) {
        return true;
    }
    if (exportReservation_ && !used) {
        codes_.CancelExport(jobId_, counters_);
    }
    // Forces the caller's count into the run: with 10 copies, 12 becomes 10 and -1 becomes 0.
    // Without a callback everything counts as unused.
    const auto usedOf = [&](const std::string& id, std::int64_t most) {
        return used ? std::clamp<std::int64_t>(used(id), 0, most) : 0;
    };
    bool returned = true;
    if (!counterRuns_.empty()) {
        std::vector<FieldCounterStore::Change> moves;
        for (const std::string& id : counterOrder_) {
            const CounterRun& run = counterRuns_.at(id);
            // The reverse of CounterMoves: with 10 copies and 4 used, the counter goes from its
            // value after 10 copies back to its value after 4.
            moves.push_back({&run.Variable, DocumentFields::After(run.Variable, run.Base, run.Copies),
                DocumentFields::After(run.Variable, run.Base, usedOf(id, run.Copies))});
        }
        // A refusal is only reported through the result; the codes below are settled all the same.
        returned = counters_.Exchange(moves, false);
    }
    if (ExportsMarks()) {
        std::vector<std::string> printed;
        std::vector<std::string> free;
        for (const std::string& id : codeOrder_) {
            const auto& list = codesTaken_.at(id).Codes;
            // The used count covers the front of the list, so one cut is enough: 5 codes with 2
            // used give 2 printed and 3 free.
            const auto split = list.begin() + usedOf(id, static_cast<std::int64_t>(list.size()));
            printed.insert(printed.end(), list.begin(), split);
            free.insert(free.end(), split, list.end());
        }
        LockOrder::BeforeCodeStoreLock();
        codes_.WithLock([&] {
            codes_.Move(printed, "reserved", "printed", jobId_, std::nullopt);
            codes_.Move(free, "reserved", "free", jobId_, std::nullopt);
            codes_.Note("Отправлено на печать: " + std::to_string(printed.size()) + ". Возвращено в свободные: "
                + std::to_string(free.size()) + ".");
        });
    }
    return returned;
}

void FieldNumbering::RememberSelectedLayout(const Json& barcodeDocument, const Json& templateDocument, const Json& barcode)
{
    if (!ExportsMarks()) {
        return;
    }
    const DocumentPtr copy = copiesWithCodes_.size() == 1
        ? copiesWithCodes_.front().Template
        : LiteralTemplate::Of(std::make_shared<const Json>(templateDocument), marks_).Document;
    const std::string_view id = MarkPlacement::TextOf(barcode, "id");
    const Json* selected = nullptr;
    int found = 0;
    for (const Json& element : copy->value("elements", Json::array())) {
        if (MarkPlacement::TextOf(element, "id") == id) {
            selected = &element;
            ++found;
        }
    }
    // Without exactly one matching element exportLayout_ is left as it was; while it is unset,
    // ReserveExport has each copy's own template saved instead.
    if (found != 1 || !barcodeDocument.contains("elements") || barcodeDocument.at("elements").empty()) {
        return;
    }
    Json layout = barcodeDocument;
    layout["elements"][0]["barcodeValue"] = selected->value("barcodeValue", std::string());
    layout["variables"] = copy->value("variables", Json::array());
    exportLayout_ = std::move(layout);
}

void FieldNumbering::ReserveExport(const std::string& target, const std::string& temporary,
    std::span<const unsigned char> bytes, const std::optional<std::string>&)
{
    if (!Any()) {
        return;
    }
    Orvane::Core::Sha256 hasher;
    hasher.Update(bytes);
    std::string digest = hasher.Final();
    std::transform(digest.begin(), digest.end(), digest.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (ExportsMarks()) {
        HonestCodeStore::ExportReservation reservation;
        reservation.File = target;
        reservation.Digest = digest;
        reservation.History = ReprintRecord(
            [&](const std::string& id) { return static_cast<std::int64_t>(codesTaken_.at(id).Codes.size()); },
            exportLayout_ ? &*exportLayout_ : nullptr);
        // The reservation keeps only the file name: "out/a.tmp" becomes "a.tmp". The counter store
        // below gets the whole path.
        reservation.Staging = std::filesystem::path(temporary).filename().string();
        // Set before ReserveWith, because ReserveCodes passes it to the store and the catch block
        // there reads it to leave the codes with the export when the counters fail.
        exportReservation_ = std::move(reservation);
        const std::vector<unsigned char> content(bytes.begin(), bytes.end());
        ReserveWith(&content);
        return;
    }
    ThrowIfRefused(counters_.Exchange(CounterMoves(), true, jobId_, FieldCounterStore::Output {target, temporary, digest}));
}

void FieldNumbering::WithExportLock(const std::function<void()>& action)
{
    // A run with both codes and counters works under the code store's lock; the counter store's
    // lock is for runs with counters alone.
    if (ExportsMarks()) {
        LockOrder::BeforeCodeStoreLock();
        codes_.WithLock(action);
    } else if (!counterRuns_.empty()) {
        counters_.WithOutputLock(jobId_, [&] {
            // Lives until the action returns or throws, so LockOrder knows of the counter lock for
            // that whole time.
            const LockOrder::CounterLockHeld held;
            action();
        });
    } else {
        action();
    }
}

bool FieldNumbering::FinishExport()
{
    // With codes in the run, one call to the code store receives the counters as well; settling
    // them here too would do it twice.
    if (ExportsMarks()) {
        codes_.FinishExport(jobId_, &counters_);
    } else if (!counterRuns_.empty()) {
        counters_.SettleExport(jobId_, true);
    }
    return true;
}

void FieldNumbering::CancelFileExport()
{
    if (ExportsMarks()) {
        codes_.CancelExport(jobId_, counters_);
    } else if (!counterRuns_.empty()) {
        counters_.RecoverOwnOutput(jobId_);
    }
}

}
