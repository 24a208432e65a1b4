// Reserving a run's numbers and codes before output, and settling or returning them after it.
#include "appcore/numbering/FieldNumbering.h"

#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/codes/store/ReprintJob.h"
#include "core/digests/Sha256.h"
#include "core/services/TamselError.h"

#include <algorithm>
#include <cctype>

namespace Tamsel {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;

namespace {

// Code exports keep their reprint record in the code store, which this run does not build yet.
[[noreturn]] void RefuseCodeExport()
{
    throw InvalidOperationError("File exports of marking codes are not numbered by FieldNumbering");
}

}

std::vector<FieldCounterStore::Change> FieldNumbering::CounterMoves() const
{
    std::vector<FieldCounterStore::Change> moves;
    for (const std::string& id : counterOrder_) {
        const CounterRun& run = counterRuns_.at(id);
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

void FieldNumbering::ReserveCodes() const
{
    codes_.WithLock([&] {
        if (codes_.Organisation() != organisation_.value_or(std::string())) {
            throw InvalidDataError(std::string(DataChangedMessage));
        }
        const bool literalsUsable
            = std::all_of(literals_.begin(), literals_.end(), [&](const std::string& code) { return codes_.CanUseLiteral(code); });
        if (!literalsUsable) {
            throw InvalidDataError(std::string(DataChangedMessage));
        }
        if (!literals_.empty()) {
            codes_.Import(HonestCodeStore::LabelFileName, literals_, {});
        }
        const ReprintJob record = ReprintRecord([&](const std::string& id) {
            return static_cast<std::int64_t>(codesTaken_.at(id).Codes.size());
        });
        const std::vector<std::string> all = AllCodes();
        if (!codes_.Move(all, "free", "reserved", jobId_, std::nullopt, {.pending = &record})) {
            throw InvalidDataError(std::string(DataChangedMessage));
        }
    });
}

void FieldNumbering::Reserve()
{
    if (!missing_.empty()) {
        throw InvalidDataError(Summary());
    }
    if (ExportsMarks()) {
        ReserveCodes();
    }
    if (counterRuns_.empty()) {
        return;
    }
    try {
        ThrowIfRefused(counters_.Exchange(CounterMoves(), true));
    } catch (...) {
        if (ExportsMarks()) {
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
    const auto usedOf = [&](const std::string& id, std::int64_t most) {
        return used ? std::clamp<std::int64_t>(used(id), 0, most) : 0;
    };
    bool returned = true;
    if (!counterRuns_.empty()) {
        std::vector<FieldCounterStore::Change> moves;
        for (const std::string& id : counterOrder_) {
            const CounterRun& run = counterRuns_.at(id);
            moves.push_back({&run.Variable, DocumentFields::After(run.Variable, run.Base, run.Copies),
                DocumentFields::After(run.Variable, run.Base, usedOf(id, run.Copies))});
        }
        returned = counters_.Exchange(moves, false);
    }
    if (ExportsMarks()) {
        std::vector<std::string> printed;
        std::vector<std::string> free;
        for (const std::string& id : codeOrder_) {
            const auto& list = codesTaken_.at(id).Codes;
            const auto split = list.begin() + usedOf(id, static_cast<std::int64_t>(list.size()));
            printed.insert(printed.end(), list.begin(), split);
            free.insert(free.end(), split, list.end());
        }
        codes_.WithLock([&] {
            codes_.Move(printed, "reserved", "printed", jobId_, std::nullopt);
            codes_.Move(free, "reserved", "free", jobId_, std::nullopt);
            codes_.Note("Отправлено на печать: " + std::to_string(printed.size()) + ". Возвращено в свободные: "
                + std::to_string(free.size()) + ".");
        });
    }
    return returned;
}

void FieldNumbering::RememberSelectedLayout(const Json&, const Json&, const Json&)
{
    if (ExportsMarks()) {
        RefuseCodeExport();
    }
}

void FieldNumbering::ReserveExport(const std::string& target, const std::string& temporary,
    std::span<const unsigned char> bytes, const std::optional<std::string>&)
{
    if (!Any()) {
        return;
    }
    if (ExportsMarks()) {
        RefuseCodeExport();
    }
    Orvane::Core::Sha256 hasher;
    hasher.Update(bytes);
    std::string digest = hasher.Final();
    std::transform(digest.begin(), digest.end(), digest.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    ThrowIfRefused(counters_.Exchange(CounterMoves(), true, jobId_, FieldCounterStore::Output {target, temporary, digest}));
}

void FieldNumbering::WithExportLock(const std::function<void()>& action)
{
    if (ExportsMarks()) {
        codes_.WithLock(action);
    } else if (!counterRuns_.empty()) {
        counters_.WithOutputLock(jobId_, action);
    } else {
        action();
    }
}

bool FieldNumbering::FinishExport()
{
    if (ExportsMarks()) {
        RefuseCodeExport();
    }
    if (!counterRuns_.empty()) {
        counters_.SettleExport(jobId_, true);
    }
    return true;
}

void FieldNumbering::CancelFileExport()
{
    if (ExportsMarks()) {
        RefuseCodeExport();
    }
    if (!counterRuns_.empty()) {
        counters_.RecoverOwnOutput(jobId_);
    }
}

}
