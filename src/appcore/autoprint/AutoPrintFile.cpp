// One unattended print of a data file, from its checks to the bound job's batches.
#include "appcore/autoprint/AutoPrintFile.h"

#include "appcore/autoprint/AutoPrintData.h"
#include "appcore/autoprint/AutoPrintFiles.h"
#include "appcore/autoprint/AutoPrintLabels.h"
#include "appcore/autoprint/AutoPrintNumbering.h"
#include "appcore/autoprint/AutoPrintPreflight.h"
#include "appcore/direct/DirectPrintBatch.h"
#include "appcore/direct/DirectPrintSending.h"
#include "appcore/host/faults/ExpectedFailure.h"
#include "appcore/scenes/SceneBuilder.h"
#include "core/document/RowFill.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "documents/editing/DocumentCodec.h"
#include "documents/paths/Paths.h"
#include "documents/publication/DocumentTarget.h"
#include "localization/R.h"
#include "platform/files/FileSystem.h"
#include "platform/files/PathText.h"
#include "rendering/pdf/CancelledError.h"
#include "rendering/session/TextShaper.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace Tamsel {
namespace {

using Orvane::Core::Json;
namespace PathText = Orvane::Platform::PathText;
using DocumentPtr = Orvane::Core::RowFill::DocumentPtr;

// Leaving out the first letter lets one byte search match the word with a capital or a small
// initial and with any ending. The answer picks the result code at several places below, so
// rewording a message can change the code it gives.
bool NamesPrinter(const std::string& text) { return text.find("ринтер") != std::string::npos; }

// What a quiet print said last, with nothing sent: a shortage of codes is retried like a printer.
AutoPrintResult QuietOutcome(std::string text)
{
    // Line breaks become blanks first, so a message of several lines ends as one and a text made
    // of nothing but breaks counts as empty below.
    std::replace(text.begin(), text.end(), '\n', ' ');
    const auto first = text.find_first_not_of(' ');
    // Text without any visible character is handled apart, since substr from npos would throw.
    text = first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
    if (text.empty()) {
        text = "Печать не начата.";
    }
    // The shortage test comes first, so a text that starts this way stays a shortage even when it
    // also mentions a printer.
    const std::int32_t code = text.starts_with("Нужно ") ? AutoCodeShortage : NamesPrinter(text) ? AutoPrinterProblem : AutoBadData;
    return AutoPrintResult::Of(code, text);
}

// The label document and the table, or the result that ends the print before it starts.
struct Input {
    DocumentPtr document;
    AutoPrintTable table;
};

// An empty optional means the print may go on. These checks look only at names, existence and the
// copy count, so they come before either file is opened. Both ends of the copy range, 1 and 1000,
// are allowed.
std::optional<AutoPrintResult> CheckFiles(const std::string& label, const std::string& data, std::int32_t copies)
{
    namespace FileSystem = Orvane::Platform::FileSystem;
    if (label.empty()) {
        return AutoPrintResult::Of(AutoMissingFile, "Не выбран файл этикетки. Выберите этикетку в «Настройках».");
    }
    if (!FileSystem::FileExists(label)) {
        return AutoPrintResult::Of(AutoMissingFile, "Нет файла этикетки «" + PathText::FileName(label) + "». Проверьте путь.");
    }
    if (!FileSystem::FileExists(data)) {
        return AutoPrintResult::Of(AutoMissingFile, "Нет файла данных «" + PathText::FileName(data) + "». Проверьте путь.");
    }
    if (copies < 1 || copies > AutoPrintFile::MostCopies) {
        return AutoPrintResult::Of(AutoBadRequest, "Копий — от 1 до 1000.");
    }
    return std::nullopt;
}

// Reading failures leave as exceptions, and Print sorts them into a result or a fault. The label
// is read before the data, so when both are bad the label's problem is the one reported.
Input ReadInput(const std::string& label, const std::string& data)
{
    const Paths::Selection selection(label, false);
    Input input;
    input.document = std::make_shared<const Json>(
        Orvane::Documents::DocumentCodec::Read(DocumentTarget::Read(selection.Path())));
    input.table = AutoPrintData::Read(data);
    return input;
}

// Both members can be set at once: a printer that is found but not set up as a label printer keeps
// its target beside the failure, and Print still takes the queue name from it for the input key.
struct Printer {
    std::optional<PrintTarget> target;
    std::optional<AutoPrintResult> failure;
};

Printer FindPrinter(const AutoPrintPrinting& printing, const std::string& name)
{
    const std::vector<PrintTarget> targets = printing.Targets();
    // Queue names are searched through the whole list before display names, so an exact queue
    // match wins over an earlier printer that merely shows the same name.
    auto found = std::find_if(targets.begin(), targets.end(), [&name](const PrintTarget& t) { return t.Queue() == name; });
    if (found == targets.end()) {
        found = std::find_if(targets.begin(), targets.end(),
            [&name](const PrintTarget& t) { return t.Printer().DisplayName() == name; });
    }
    Printer printer;
    if (found == targets.end()) {
        printer.failure = AutoPrintResult::Of(
            AutoPrinterProblem, "Принтер «" + name + "» не найден. Выберите принтер этикеток.");
        return printer;
    }
    // Copied, because the list it was found in ends with this function.
    printer.target = *found;
    if (!found->Direct()) {
        const std::string unset = "Принтер «" + found->Printer().DisplayName() + "» не настроен как принтер этикеток";
        // A settings file that does not read leaves every printer unset: the user must learn that
        // the set-up is lost, not that it was never made.
        const std::optional<std::string> aside
            = printing.SetAsideDamagedSettings ? printing.SetAsideDamagedSettings() : std::nullopt;
        printer.failure = AutoPrintResult::Of(AutoPrinterProblem, aside
                ? unset + ": файл настроек принтеров повреждён и отложен как «" + *aside
                    + "». Настройте принтер этикеток заново в «Принтерах»."
                : unset + ". Выберите принтер этикеток в «Принтерах».");
    }
    return printer;
}

// Ends a print that outlives its time, and nothing else, once it is dropped.
class Deadline {
public:
    // The predicate is always false, so just the time limit or a stop request ends the wait. Both
    // make wait_for return false, hence the second test: the stop is requested when the time ran
    // out, not when the object is being dropped. Nobody else notifies, so the mutex and the
    // condition can be local to the thread.
    explicit Deadline(std::chrono::minutes limit)
        : timer_([this, limit](std::stop_token ended) {
            std::mutex lock;
            std::condition_variable_any wake;
            std::unique_lock guard(lock);
            if (!wake.wait_for(guard, ended, limit, [] { return false; }) && !ended.stop_requested()) {
                source_.request_stop();
            }
        })
    {
    }

    std::stop_token Token() const { return source_.get_token(); }

private:
    // Declared before the timer so that it exists when the thread starts and outlives it: members
    // are destroyed in reverse, and the jthread's destructor requests a stop and joins before the
    // source goes.
    std::stop_source source_;
    std::jthread timer_;
};

// Failures of the job record while printing end the whole run; they pass the runner untouched.
class RecordFailure {
public:
    // The wrapper remembers the exception and lets it go on, so the sending code may treat it like
    // any other while the origin stays known. It holds a pointer to this object, which must
    // outlive the returned function.
    AutoPrintFiles::Progress Guard(const AutoPrintFiles::Progress& step)
    {
        return [this, step](std::int32_t n) {
            try {
                step(n);
            } catch (...) {
                failure_ = std::current_exception();
                throw;
            }
        };
    }
    // Called in the catch blocks before a failure is turned into a result; without it a record
    // that could not be written would be reported as a printing problem.
    void RethrowIfAny() const
    {
        if (failure_) {
            std::rethrow_exception(failure_);
        }
    }

private:
    std::exception_ptr failure_;
};

// Prints the labels left of one job and answers for the fate of its batches. RunBoundJob calls it
// in both roles, so the two share one route and one transport.
class Runner {
public:
    Runner(const AutoPrintPrinting& printing, const Input& input, const AutoPrintLabels& labels,
        const PrintTarget& target, ZiverPrinterRoute route, const std::string& jobId)
        : printing_(printing)
        , input_(input)
        , labels_(labels)
        , target_(target)
        , jobId_(jobId)
        , route_(std::move(route))
        , transport_(printing.Transport())
    {
    }

    // The run has fixed steps: prepare and check, reserve the numbers, send, settle the numbers,
    // build the result. Label counts inside are relative to `start`, the number of labels already
    // done, so with start 40 an n of 10 means label 50 of the job.
    AutoPrintResult operator()(std::int32_t start, const AutoPrintFiles::Progress& attempt,
        const AutoPrintFiles::Progress& confirm)
    {
        RecordFailure record;
        std::int32_t confirmed = 0;
        // The count moves after the record has taken the step, so a failing confirmation is not
        // counted as confirmed.
        const AutoPrintFiles::Progress counted = [&confirmed, &confirm](std::int32_t n) {
            confirm(n);
            confirmed = n;
        };
        const std::vector<AutoPrintLabels::Remaining> rows = labels_.After(start);
        std::unique_ptr<AutoPrintNumbering> numbering;
        DirectPrintSent sent;
        try {
            // Returning here leaves nothing to settle, as Reserve has not been called yet.
            if (std::optional<AutoPrintResult> stopped = Prepare(rows, numbering)) {
                return *stopped;
            }
            // Numbered labels give the record's attempt callback to the numbering here; the
            // sending below then reports its attempts to the numbering instead of straight to the
            // record.
            if (numbering) {
                numbering->Reserve(record.Guard(attempt));
            }
        } catch (...) {
            record.RethrowIfAny();
            return Failed(std::current_exception(), 0);
        }
        try {
            // Without numbering the record hears of each attempt directly, guarded so that its own
            // failure can be told apart.
            const AutoPrintFiles::Progress attempted = numbering
                ? AutoPrintFiles::Progress([&numbering](std::int32_t n) { numbering->Attempt(n); })
                : record.Guard(attempt);
            sent = Send(rows, start, numbering.get(), attempted, record.Guard(counted));
        } catch (...) {
            const std::exception_ptr failure = std::current_exception();
            // The numbers are settled before the record's failure is rethrown; in the other order
            // a broken record would leave them unsettled.
            if (numbering) {
                numbering->Settle(false, MayHavePrinted(start, confirmed, numbering->Attempted()));
            }
            record.RethrowIfAny();
            return Failed(failure, confirmed);
        }
        if (numbering) {
            // An undelivered batch may or may not have gone out, so the spooler is asked about it.
            // With other problems the handed count is taken as it stands.
            const bool unknown = sent.Result.Problem && sent.Result.Problem->Kind == ZiverPrintProblemKind::Undelivered;
            numbering->Settle(true, unknown ? MayHavePrinted(start, sent.Result.Handed, numbering->Attempted()) : sent.Result.Handed);
        }
        if (!sent.Result.Problem) {
            // The total is that of the whole job, so a resumed run that printed just the last few
            // labels still reports them all.
            const std::int32_t total = labels_.Total();
            return AutoPrintResult::Of(AutoPrinted, "Отправлено на печать: " + std::to_string(total) + " "
                    + AutoPrintFiles::LabelsWord(total) + ". Принтер: «" + target_.Printer().DisplayName() + "».", total);
        }
        const ZiverPrintProblem& problem = *sent.Result.Problem;
        const bool unknown = problem.Kind == ZiverPrintProblemKind::Undelivered;
        const std::int32_t handed = sent.Result.Handed;
        // The "not started" wording is used when nothing was handed over and the fate is known. An
        // undelivered first batch gets the route's explanation instead, since labels may be out.
        std::string message = handed == 0 && !unknown ? "Печать не начата: " + problem.Text + "."
                                                       : ZiverPrinterRoute::Explain(problem);
        while (!message.empty() && message.back() == ' ') {
            message.pop_back();
        }
        AutoPrintResult result = AutoPrintResult::Of(
            NamesPrinter(message) ? AutoPrinterProblem : AutoBadData, message, 0, handed > 0 || unknown);
        result.Through = handed;
        result.Uncertain = unknown;
        return result;
    }

    // Whether the queue holds the batch under its identifier, accepted whole.
    std::optional<bool> Taken(std::int32_t first, std::int32_t last) const
    {
        // The identifier has to be built from the same prefix, run id and label range that Send
        // puts into its request; otherwise the spooler would be asked about a job it never saw.
        const std::string id = ZiverPrintCommandsRequest::JobId(BatchPrefix, AutoPrintFile::BatchRunId(jobId_), first, last);
        switch (transport_->Fate(route_.Queue, id)) {
        case SpoolerJobFate::Accepted:
            return true;
        case SpoolerJobFate::NotAccepted:
            return false;
        case SpoolerJobFate::Unknown:
            break;
        }
        return std::nullopt;
    }

private:
    static constexpr const char* BatchPrefix = "auto";

    // The labels (counted from `start`) that may have reached the printer when the batch after the
    // handed ones ended without an answer: the spooler is asked, as the job's record is settled;
    // while it cannot tell, the batch counts as printed, so its numbers and codes are never used again.
    std::int32_t MayHavePrinted(std::int32_t start, std::int32_t handed, std::int32_t attempted) const
    {
        // No attempt beyond the handed labels means no batch is open, and the spooler need not be
        // asked.
        if (attempted <= handed) {
            return handed;
        }
        // With start 100, handed 20 and attempted 30 the open batch is labels 121 to 130. A clear
        // "not accepted" gives 20; "accepted" and "cannot tell" both give 30.
        const std::optional<bool> taken = Taken(start + handed + 1, start + attempted);
        return taken && !*taken ? handed : attempted;
    }

    // The documents of the labels still to print, filled from their rows.
    DirectPrintBatch::DocumentOf RowDocuments(const std::vector<AutoPrintLabels::Remaining>& rows) const
    {
        // The first label (counted from the start) of each remaining row, for finding a label's row.
        std::vector<std::int32_t> firsts;
        // Rows of 3, 1 and 2 labels give the first positions 0, 3 and 4.
        std::int32_t count = 0;
        for (const AutoPrintLabels::Remaining& row : rows) {
            firsts.push_back(count);
            count += row.Labels;
        }
        // The rows and positions are copied into the function, but the document and the table are
        // reached through this Runner, which must outlive it.
        return [this, rows, firsts](std::int32_t index) {
            // upper_bound finds the first row that starts after the label, and the row before it
            // is the one wanted. With positions 0, 3, 4 and index 3 it stops at the 4, slot 2, and
            // one back gives slot 1.
            const auto slot = static_cast<std::size_t>(std::upper_bound(firsts.begin(), firsts.end(), index) - firsts.begin() - 1);
            return Orvane::Core::RowFill::Fill(input_.document, input_.table.Columns, input_.table.Rows.at(rows[slot].Row));
        };
    }

    static std::int32_t Count(const std::vector<AutoPrintLabels::Remaining>& rows)
    {
        std::int32_t count = 0;
        for (const AutoPrintLabels::Remaining& row : rows) {
            count += row.Labels;
        }
        return count;
    }

    // The numbers of a numbered label taken, then the checks: what stops the print before anything is reserved.
    std::optional<AutoPrintResult> Prepare(
        const std::vector<AutoPrintLabels::Remaining>& rows, std::unique_ptr<AutoPrintNumbering>& numbering) const
    {
        const std::int32_t count = Count(rows);
        DirectPrintBatch::DocumentOf documentOf = RowDocuments(rows);
        // Kept local until the numbers are really taken, so the caller's pointer stays empty for a
        // label without numbering and after a shortage.
        auto taking = std::make_unique<AutoPrintNumbering>(printing_.CodeStore);
        if (taking->Needed(*input_.document)) {
            // The copies of a row share its document.
            std::vector<Orvane::Core::DocumentFields::DocumentPtr> labels;
            labels.reserve(static_cast<std::size_t>(count));
            for (const AutoPrintLabels::Remaining& row : rows) {
                const auto document = Orvane::Core::RowFill::Fill(input_.document, input_.table.Columns, input_.table.Rows.at(row.Row));
                labels.insert(labels.end(), static_cast<std::size_t>(row.Labels), document);
            }
            // The labels go in printing order, one entry for each copy, so that the position in
            // the list is the index Label is asked for later.
            if (std::optional<std::string> shortage = taking->Take(labels, input_.document->value("title", std::string()), route_.Queue)) {
                return QuietOutcome(*shortage);
            }
            numbering = std::move(taking);
            // Moving the unique_ptr leaves the object where it is, so the raw pointer stays good.
            // The function is used up by the check below, before a refusal resets the numbering.
            documentOf = [filled = numbering.get()](std::int32_t index) { return filled->Label(static_cast<std::size_t>(index)); };
        }
        // The check sees the documents as they will print, with numbers already filled in, and at
        // the printer's own resolution.
        if (std::optional<std::string> stopped = AutoPrintPreflight::Check(count, documentOf, route_.Profile.Dpi())) {
            numbering.reset();
            return QuietOutcome(*stopped);
        }
        return std::nullopt;
    }

    DirectPrintSent Send(const std::vector<AutoPrintLabels::Remaining>& rows, std::int32_t start,
        const AutoPrintNumbering* numbering, const AutoPrintFiles::Progress& attempt, const AutoPrintFiles::Progress& confirm)
    {
        const std::int32_t count = Count(rows);
        // The labels come from the same source that Prepare checked: the numbering's filled
        // documents, or the rows themselves.
        const DirectPrintBatch::DocumentOf documentOf = numbering
            ? DirectPrintBatch::DocumentOf([numbering](std::int32_t index) { return numbering->Label(static_cast<std::size_t>(index)); })
            : RowDocuments(rows);
        // The clock starts here, so reading, numbering and checking do not use up the time. It
        // stops when this function is left, also by an exception.
        const Deadline deadline(AutoPrintFile::LongestPrint);
        ZiverPrintCommandsRequest commands;
        commands.Total = count;
        // Distinct labels are built and drawn on the worker threads, each with a shaper of its own.
        commands.Label = DirectPrintBatch::Label(route_, count, documentOf);
        // The one label of a single row, made once on the UI thread with a shaper that stays there;
        // numbered labels differ from one another.
        const auto shaper = std::make_shared<std::unique_ptr<TextShaper>>();
        // A single remaining row means identical labels, but not with numbering, where each copy
        // has a document of its own.
        if (rows.size() == 1 && !numbering) {
            const std::int32_t dpi = route_.Profile.Dpi();
            const DirectPrintScenes::SceneOf scene = [documentOf, shaper, dpi](std::int32_t index) {
                // Created on the first call so that the shaper is born on the thread that draws
                // with it, and then reused by later calls.
                if (!*shaper) {
                    *shaper = std::make_unique<TextShaper>();
                }
                return SceneBuilder::BuildForLabelPrinter(documentOf(index), dpi, shaper->get());
            };
            commands.Batch = DirectPrintScenes::Batch(route_, scene, printing_.OnUi);
        }
        commands.Stop = deadline.Token();
        commands.Sleep = printing_.Sleep;
        commands.JobPrefix = BatchPrefix;
        // The run id depends on the job id alone. A later run of the same job therefore forms the
        // same batch identifiers and can ask what became of an earlier batch.
        commands.RunId = AutoPrintFile::BatchRunId(jobId_);
        commands.Offset = start;
        commands.Attempt = attempt;
        // Progress arrives counted from the job's first label, while the confirmation counts from
        // the start: with start 40, a shown 50 confirms 10.
        DirectPrintRequest request {.Route = route_,
            .Commands = std::move(commands),
            .Progress = [confirm, start](std::int32_t shown) { confirm(shown - start); },
            .Transport = transport_,
            .Journal = printing_.Journal,
            .Catalog = printing_.Catalog};
        DirectPrintSent sent = DirectPrintSending::Send(std::move(request));
        // The shaper's caches belong to the UI thread that used them.
        printing_.OnUi([shaper] { shaper->reset(); });
        return sent;
    }

    // Failures of the kinds a print expects end it with their text; others are faults.
    static AutoPrintResult Failed(const std::exception_ptr& failure, std::int32_t handed)
    {
        // Cancellation and invalid operations go on to become a result. Any other unexpected
        // failure leaves this function again as the exception it was.
        if (!ExpectedFailure::Is(failure)) {
            try {
                std::rethrow_exception(failure);
            } catch (const CancelledError&) {
            } catch (const InvalidOperationError&) {
            }
        }
        const std::string text = R::Error(failure);
        // The count decides the wording: with nothing handed over the print did not start,
        // otherwise it was interrupted and the user is told to check the labels that came out.
        AutoPrintResult result = AutoPrintResult::Of(NamesPrinter(text) ? AutoPrinterProblem : AutoBadData,
            handed == 0 ? "Печать не начата: " + text : "Печать прервана: " + text + ". Проверьте вышедшие этикетки.",
            0, handed > 0);
        result.Through = handed;
        // Without a batch's answer the last handed labels may have gone out.
        result.Uncertain = handed == 0;
        return result;
    }

    // The references point at objects owned by Print or its caller, so a Runner must not outlive
    // the Print call that made it.
    const AutoPrintPrinting& printing_;
    const Input& input_;
    const AutoPrintLabels& labels_;
    const PrintTarget& target_;
    const std::string& jobId_;
    ZiverPrinterRoute route_;
    // Created once for each Runner and shared by the sending and the later questions about a
    // batch's fate.
    std::shared_ptr<SpoolerRawTransport> transport_;
};

}

std::string AutoPrintFile::BatchRunId(const std::string& jobId)
{
    // Twelve characters keep the identifier short and of one length, however long the job id is.
    return Orvane::Core::ValueRules::Hash(jobId).substr(0, 12);
}

AutoPrintResult AutoPrintFile::Print(const AutoPrintPrinting& printing, const std::string& label,
    const std::string& data, const std::string& printer, std::int32_t copies, const std::optional<std::string>& jobId)
{
    if (std::optional<AutoPrintResult> refused = CheckFiles(label, data, copies)) {
        return *refused;
    }
    Input input;
    try {
        input = ReadInput(label, data);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        bool json = false;
        // Rethrown inside a try of its own just to learn the type: broken JSON in either file is
        // the user's problem, whatever ExpectedFailure says of it.
        try {
            std::rethrow_exception(failure);
        } catch (const JsonParseError&) {
            json = true;
        } catch (...) {
        }
        if (!json && !ExpectedFailure::Is(failure)) {
            // The inner handlers have ended by now, so the bare throw passes on the original
            // reading failure.
            throw;
        }
        return AutoPrintResult::Of(AutoMissingFile, "Файл не читается: " + R::Error(failure));
    }
    if (input.table.Rows.empty()) {
        return AutoPrintResult::Of(AutoBadData, "В файле данных нет строк.");
    }
    // Just the column names are needed, so this is asked once, before any row is filled.
    if (const auto unfilled = Orvane::Core::RowFill::Unfilled(*input.document, input.table.Columns)) {
        return AutoPrintResult::Of(AutoBadData, *unfilled);
    }
    // A printer failure is not returned at once. It goes to RunBoundJob as the early failure, so
    // the job's record is consulted in that case too.
    const Printer found = FindPrinter(printing, printer);
    std::optional<AutoPrintLabels> labels;
    try {
        labels = AutoPrintLabels::Count(input.table, copies);
    } catch (const InvalidDataError& problem) {
        return AutoPrintResult::Of(AutoBadData, problem.what());
    }
    // The key uses the queue name when the printer is found, so ordering by display name or by
    // queue name gives the same input. A printer not found enters the key as it was typed.
    const std::string resolved = found.target ? found.target->Queue() : printer;
    const std::string key = AutoPrintFiles::InputKey(*input.document, input.table, copies, resolved);
    // A second key with the printer as typed, made when that differs from the queue name. It
    // equals the key a run forms while the printer is not found, so such a job can still be
    // recognised once the printer is back.
    const std::optional<std::string> requested = found.target && resolved != printer
        ? std::optional(AutoPrintFiles::InputKey(*input.document, input.table, copies, printer))
        : std::nullopt;
    const std::string job = jobId.value_or(Orvane::Core::GuidText::NewCompact());
    std::optional<AutoPrintResult> early = found.failure;
    std::optional<ZiverPrinterRoute> route;
    // The route is built from the label's size in millimetres, and only for a printer without a
    // failure. A refusal joins the early failures and takes the same way through the job's record.
    if (!early) {
        try {
            const Json& size = input.document->at("ziver");
            route = found.target->Route(size.at("widthMM").get<double>(), size.at("heightMM").get<double>());
        } catch (const TamselError& problem) {
            const std::string text = R::Error(problem);
            early = AutoPrintResult::Of(NamesPrinter(text) ? AutoPrinterProblem : AutoBadData, "Печать не начата: " + text);
        }
    }
    // The early result stands in for the print, so no print operation and no question about
    // batches is passed along.
    if (early) {
        return AutoPrintFiles::RunBoundJob(job, key, requested, labels->Total(), early, {});
    }
    // Without an early failure the target was found and is set up, and the route was built, so
    // these optionals hold values.
    Runner runner(printing, input, *labels, *found.target, *route, job);
    // Capturing the runner by reference is enough, as RunBoundJob blocks until the print has
    // ended. The second function settles a batch left open by an interrupted run before the first
    // is asked to print the rest.
    return AutoPrintFiles::RunBoundJob(
        job, key, requested, labels->Total(), std::nullopt,
        [&runner](std::int32_t start, const AutoPrintFiles::Progress& attempt, const AutoPrintFiles::Progress& confirm) {
            return runner(start, attempt, confirm);
        },
        [&runner](std::int32_t first, std::int32_t last) { return runner.Taken(first, last); });
}

}
