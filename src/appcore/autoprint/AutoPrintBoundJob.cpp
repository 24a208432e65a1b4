// Exactly-once unattended prints: the write-ahead job record, resuming, refusing changed input, and
// settling the batch whose fate a stopped job left open.
#include "appcore/autoprint/AutoPrintFiles.h"

#include "appcore/autoprint/AutomationFolder.h"
#include "core/json/Json.h"
#include "core/json/JsonWriter.h"
#include "core/json/StrictJson.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "platform/files/FolderCreation.h"
#include "platform/files/LockFile.h"

#include <algorithm>
#include <span>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

const char* const Interruption = "Печать прервана во время передачи принтеру.";
const char* const Changed = "Данные изменились. Повторите действие";
const char* const Unreadable = "Не удалось прочитать результат печати.";
// Beside the result's own fields: the labels known to have reached the printer. Between it and
// Through lies the one batch in flight when the record was written, which a later run settles.
const char* const ConfirmedKey = "Confirmed";

struct Stored {
    AutoPrintResult result;
    std::int32_t confirmed = 0;
};

class JobRecord {
public:
    explicit JobRecord(std::string path) : path_(std::move(path)) {}

    std::optional<Stored> Read() const
    {
        const auto failure = [] { return std::make_exception_ptr(InvalidDataError(Unreadable)); };
        const auto bytes = Paths::ReadBounded(path_, AutomationFolder::FileLimit, failure, failure, failure, true);
        if (!bytes) {
            return std::nullopt;
        }
        const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        const Orvane::Core::StrictJson::Failures failures {
            failure, [failure](const std::string&) { return failure(); }, failure};
        const Json record = Orvane::Core::StrictJson::ParseObject(text, AutomationFolder::FileLimit, failures);
        Stored stored {AutoPrintResult::FromRecord(record), 0};
        const auto confirmed = record.find(ConfirmedKey);
        // Without the count nothing in flight can be settled: everything up to Through stands. A
        // negative Through leaves no range to clamp into; such a record is never resumed anyway.
        const bool counted = confirmed != record.end() && confirmed->is_number_integer() && stored.result.Through >= 0;
        stored.confirmed = counted
            ? static_cast<std::int32_t>(std::clamp<std::int64_t>(confirmed->get<std::int64_t>(), 0, stored.result.Through))
            : stored.result.Through;
        return stored;
    }

    void Save(const AutoPrintResult& result, std::int32_t confirmed) const
    {
        Json record = result.ToRecord();
        record[ConfirmedKey] = std::min(confirmed, result.Through);
        const std::string text = Orvane::Core::JsonWriter::Write(record);
        Paths::Atomic(path_, text, AutomationFolder::FileLimit);
    }

private:
    std::string path_;
};

bool Mismatched(const AutoPrintResult& stored, const std::string& input, bool earlyFailure, std::int32_t total)
{
    const bool otherInput = stored.Input != input && (!earlyFailure || stored.RequestedInput != input);
    return otherInput || stored.Through < 0 || stored.Through > total;
}

// The batch of labels after `confirmed` up to `attempted` (counted from the job's first label) is
// settled when the printing path can tell: taken, it counts as printed; not taken, it is printed
// again. The labels known to be printed then, or none while the batch stays in doubt.
std::optional<std::int32_t> Settled(
    const AutoPrintFiles::BatchTaken& taken, std::int32_t confirmed, std::int32_t attempted)
{
    if (!taken || confirmed >= attempted) {
        return std::nullopt;
    }
    const std::optional<bool> accepted = taken(confirmed + 1, attempted);
    if (!accepted) {
        return std::nullopt;
    }
    return *accepted ? attempted : confirmed;
}

void Settle(Stored& stored, const AutoPrintFiles::BatchTaken& taken)
{
    AutoPrintResult& result = stored.result;
    if (!result.Uncertain) {
        return;
    }
    if (const std::optional<std::int32_t> printed = Settled(taken, stored.confirmed, result.Through)) {
        result.Through = *printed;
        stored.confirmed = *printed;
        result.Uncertain = false;
    }
}

// The working values of one run and the record it keeps current.
class BoundRun {
public:
    BoundRun(const JobRecord& record, std::string input, std::optional<std::string> requestedInput,
        std::int32_t start, bool carried)
        : record_(record)
        , input_(std::move(input))
        , requestedInput_(std::move(requestedInput))
        , start_(start)
        , carried_(carried)
    {
    }

    AutoPrintResult Boundary(std::int32_t n, bool uncertain) const
    {
        AutoPrintResult result = AutoPrintResult::Of(AutoPrinterProblem, Interruption, 0, true);
        result.Input = input_;
        result.RequestedInput = requestedInput_;
        result.Through = start_ + n;
        result.Uncertain = uncertain || carried_;
        return result;
    }

    void Attempt(std::int32_t n)
    {
        Save(Boundary(n, true));
        attempted_ = n;
    }

    void Confirm(std::int32_t n)
    {
        confirmed_ = n;
        Save(Boundary(n, false));
    }

    // A batch whose handing over failed without a clear answer is looked up at once: most often
    // the spooler can tell, and the job then ends with an exact account that a retry can continue.
    void SettleFailure(AutoPrintResult& printed, const AutoPrintFiles::BatchTaken& taken)
    {
        if (!printed.Uncertain) {
            return;
        }
        if (const std::optional<std::int32_t> settled = Settled(taken, start_ + confirmed_, start_ + attempted_)) {
            confirmed_ = attempted_ = *settled - start_;
            printed.Through = confirmed_;
            printed.Uncertain = false;
        }
    }

    AutoPrintResult Final(AutoPrintResult printed, std::int32_t total) const
    {
        if (printed.Code != AutoPrinted) {
            std::int32_t reached = std::max(confirmed_, printed.Through);
            if (printed.Uncertain) {
                reached = std::max(reached, attempted_);
            }
            printed.Through = start_ + reached;
            printed.Input = input_;
            printed.RequestedInput = requestedInput_;
            printed.Interrupted = start_ + reached >= 1;
            printed.Uncertain = carried_ || (printed.Uncertain && confirmed_ < attempted_);
            return printed;
        }
        if (carried_) {
            return Boundary(total - start_, true);
        }
        printed.Through = total;
        printed.Input = input_;
        printed.RequestedInput = requestedInput_;
        return printed;
    }

    void Save(const AutoPrintResult& result) const
    {
        // A doubt carried from an earlier run cannot be settled any more: nothing is left open then.
        const std::int32_t known = carried_ || !result.Uncertain ? result.Through : start_ + confirmed_;
        record_.Save(result, known);
    }

    std::int32_t Start() const noexcept { return start_; }

private:
    const JobRecord& record_;
    std::string input_;
    std::optional<std::string> requestedInput_;
    std::int32_t start_;
    bool carried_;
    std::int32_t attempted_ = 0;
    std::int32_t confirmed_ = 0;
};

}

std::string AutoPrintFiles::JobRecordPath(const std::string& jobId)
{
    return AutomationFolder::Jobs() + "/" + Key(jobId) + ".json";
}

AutoPrintResult AutoPrintFiles::RunBoundJob(const std::string& jobId, const std::string& input,
    const std::optional<std::string>& requestedInput, std::int32_t total,
    const std::optional<AutoPrintResult>& earlyFailure, const PrintOperation& print, const BatchTaken& taken)
{
    Orvane::Platform::FolderCreation::CreateMissingChain(AutomationFolder::Jobs());
    const std::string path = JobRecordPath(jobId);
    Paths::NoLinks(path + ".lock");
    const auto lock = Orvane::Platform::LockFile::Hold(path + ".lock", Orvane::Platform::LockFile::Removal::Keep);
    const JobRecord record(path);

    std::optional<Stored> stored = record.Read();
    if (stored) {
        const AutoPrintResult& before = stored->result;
        if (!before.Input && before.Interrupted) {
            return before;
        }
        if (Mismatched(before, input, earlyFailure.has_value(), total)) {
            return AutoPrintResult::Of(AutoBadData, Changed);
        }
        const bool wasOpen = before.Uncertain && stored->confirmed < before.Through;
        Settle(*stored, taken);
        const AutoPrintResult& settled = stored->result;
        const bool resumes = settled.Code != AutoPrinted && (settled.Through != total || !settled.Uncertain);
        if (!resumes) {
            return settled;
        }
        if (wasOpen && !settled.Uncertain) {
            // What the spooler told is written down before anything else can go wrong.
            record.Save(settled, stored->confirmed);
        }
    }
    if (earlyFailure) {
        return *earlyFailure;
    }

    BoundRun run(record, input, requestedInput ? requestedInput : (stored ? stored->result.RequestedInput : std::nullopt),
        stored ? stored->result.Through : 0, stored && stored->result.Uncertain);
    AutoPrintResult printed;
    if (run.Start() == total) {
        printed = AutoPrintResult::Of(AutoPrinted, "Отправлено на печать: " + std::to_string(total) + ".", total);
    } else {
        printed = print(
            run.Start(), [&run](std::int32_t n) { run.Attempt(n); }, [&run](std::int32_t n) { run.Confirm(n); });
    }
    run.SettleFailure(printed, taken);
    const AutoPrintResult final = run.Final(std::move(printed), total);
    run.Save(final);
    return final;
}

}
