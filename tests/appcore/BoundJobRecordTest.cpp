// The job record of a bound print with a scripted print operation: asked twice it prints once, it
// refuses another input, resumes where the last run stopped, keeps a doubt to the end, settles the
// batch in flight through the spooler's answer, and fails on a held lock or a damaged record.
#include "appcore/autoprint/AutoPrintFiles.h"

#include "appcore/autoprint/AutomationFolder.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "platform/IoError.h"
#include "support/ChildProcess.h"
#include "support/Failures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

// Readable failure messages: every field of the result.
static void PrintTo(const AutoPrintResult& result, std::ostream* out)
{
    *out << "Code " << result.Code << " \"" << result.Message.value_or("null") << "\" Labels " << result.Labels
         << (result.Interrupted ? " interrupted" : "") << " Through " << result.Through
         << (result.Uncertain ? " uncertain" : "") << " Input " << result.Input.value_or("null")
         << " RequestedInput " << result.RequestedInput.value_or("null");
}

}

namespace {

using Orvane::Core::Json;
using Tamsel::AutoPrintFiles;
using Tamsel::AutoPrintResult;
namespace AutomationFolder = Tamsel::AutomationFolder;
namespace ChildProcess = TestSupport::ChildProcess;

const std::string Interruption = "Печать прервана во время передачи принтеру.";
const std::string Changed = "Данные изменились. Повторите действие";
const std::string InputA = "A-input";
const std::string InputB = "B-input";

// The program ending in the middle of a print: the record keeps what the run wrote before.
struct Stopped {};

// A print operation that acts out its script on the attempt and confirm it is given (counted after
// its start, as the printing path counts), then gives its result, or stops when it has none.
struct ScriptedPrint {
    struct Step {
        bool attempt;
        std::int32_t n;
    };
    std::vector<Step> steps;
    std::optional<AutoPrintResult> result;
    std::vector<std::int32_t> starts;

    AutoPrintFiles::PrintOperation Operation()
    {
        return [this](std::int32_t start, const AutoPrintFiles::Progress& attempt,
                   const AutoPrintFiles::Progress& confirm) {
            starts.push_back(start);
            for (const Step& step : steps) {
                (step.attempt ? attempt : confirm)(step.n);
            }
            if (!result) {
                throw Stopped {};
            }
            return *result;
        };
    }
};

ScriptedPrint::Step Attempt(std::int32_t n) { return {true, n}; }
ScriptedPrint::Step Confirm(std::int32_t n) { return {false, n}; }

AutoPrintResult Printed(std::int32_t labels)
{
    return AutoPrintResult::Of(Tamsel::AutoPrinted, "Отправлено на печать: " + std::to_string(labels) + ".", labels);
}

// The record of a job of the input A that printed all its labels.
AutoPrintResult Finished(std::int32_t labels)
{
    AutoPrintResult result = Printed(labels);
    result.Input = InputA;
    result.Through = labels;
    return result;
}

// The printing path's own failure: Through counts the labels after the start known delivered.
AutoPrintResult Failure(std::int32_t through, bool uncertain)
{
    AutoPrintResult result = AutoPrintResult::Of(Tamsel::AutoPrinterProblem, "Принтер не отвечает.", 0, true);
    result.Through = through;
    result.Uncertain = uncertain;
    return result;
}

// Prints every label after the start in batches of 500, each attempted and then confirmed.
ScriptedPrint PrintsTheRest(std::int32_t start, std::int32_t total)
{
    ScriptedPrint print;
    for (std::int32_t end = 500; end - 500 < total - start; end += 500) {
        print.steps.push_back(Attempt(std::min(end, total - start)));
        print.steps.push_back(Confirm(std::min(end, total - start)));
    }
    print.result = Printed(total);
    return print;
}

class BoundJobRecordTest : public testing::Test {
protected:
    // Runs the job `Job` with the input A unless told otherwise.
    static AutoPrintResult Run(ScriptedPrint& print, std::int32_t total, const AutoPrintFiles::BatchTaken& taken = {},
        const std::string& input = InputA, const std::optional<AutoPrintResult>& early = std::nullopt)
    {
        return AutoPrintFiles::RunBoundJob(Job, input, std::nullopt, total, early, print.Operation(), taken);
    }

    // A run that the program's end cuts off after the steps.
    static void RunUntilStopped(std::vector<ScriptedPrint::Step> steps, std::int32_t total,
        const AutoPrintFiles::BatchTaken& taken = {})
    {
        ScriptedPrint print;
        print.steps = std::move(steps);
        EXPECT_THROW(Run(print, total, taken), Stopped);
    }

    static std::string RecordPath() { return AutoPrintFiles::JobRecordPath(Job); }
    static std::string RecordText() { return TempFolder::Read(RecordPath()); }
    static Json Record() { return Json::parse(RecordText()); }
    static AutoPrintResult Stored() { return AutoPrintResult::FromRecord(Record()); }

    static void WriteRecord(const std::string& text) { std::ofstream(RecordPath(), std::ios::binary) << text; }
    static void WriteRecord(const AutoPrintResult& result) { WriteRecord(Orvane::Core::CompactText(result.ToRecord())); }

    static AutoPrintResult InProgress(std::int32_t through, bool uncertain)
    {
        AutoPrintResult result = AutoPrintResult::Of(Tamsel::AutoPrinterProblem, Interruption, 0, true);
        result.Input = InputA;
        result.Through = through;
        result.Uncertain = uncertain;
        return result;
    }

    static constexpr const char* Job = "bound-job-1";

    const TempFolder jobs {AutomationFolder::Jobs(),
        {AutomationFolder::Requests(), Tamsel::Paths::At("runtime/profile"), Tamsel::Paths::At("runtime"),
            Tamsel::Paths::At("")}};
};

TEST_F(BoundJobRecordTest, TheSameJobAskedTwicePrintsOnceAndAnswersWithItsStoredResult)
{
    ScriptedPrint first = PrintsTheRest(0, 3);
    const AutoPrintResult printed = Run(first, 3);
    const AutoPrintResult expected = Finished(3);
    EXPECT_EQ(printed, expected);
    EXPECT_EQ(Stored(), expected);

    ScriptedPrint again = PrintsTheRest(0, 3);
    EXPECT_EQ(Run(again, 3), expected);
    EXPECT_TRUE(again.starts.empty());
}

// While a job prints, the record tells how far it got: interrupted, with the batch in flight uncertain.
TEST_F(BoundJobRecordTest, EveryAttemptAndConfirmationIsOnRecordBeforeThePrintGoesOn)
{
    std::vector<std::string> seen;
    const AutoPrintFiles::PrintOperation print = [&seen](std::int32_t, const AutoPrintFiles::Progress& attempt,
                                                     const AutoPrintFiles::Progress& confirm) {
        const auto look = [&seen] {
            const AutoPrintResult stored = Stored();
            EXPECT_EQ(stored.Message, Interruption);
            EXPECT_EQ(stored.Code, Tamsel::AutoPrinterProblem);
            EXPECT_TRUE(stored.Interrupted);
            seen.push_back(std::to_string(stored.Through) + (stored.Uncertain ? " uncertain" : " certain"));
        };
        attempt(500);
        look();
        confirm(500);
        look();
        attempt(700);
        look();
        confirm(700);
        look();
        return Printed(700);
    };
    EXPECT_EQ(AutoPrintFiles::RunBoundJob(Job, InputA, std::nullopt, 700, std::nullopt, print).Code, Tamsel::AutoPrinted);
    EXPECT_EQ(seen, (std::vector<std::string> {"500 uncertain", "500 certain", "700 uncertain", "700 certain"}));
    EXPECT_EQ(Stored().Through, 700);
}

TEST_F(BoundJobRecordTest, AJobStoppedAfterAConfirmedBatchResumesAfterIt)
{
    RunUntilStopped({Attempt(500), Confirm(500)}, 1000);
    EXPECT_EQ(Stored(), InProgress(500, false));

    ScriptedPrint rest = PrintsTheRest(500, 1000);
    const AutoPrintResult printed = Run(rest, 1000);
    EXPECT_EQ(rest.starts, std::vector<std::int32_t> {500});
    EXPECT_EQ(printed.Code, Tamsel::AutoPrinted);
    EXPECT_EQ(printed.Through, 1000);
    EXPECT_FALSE(printed.Interrupted);
    EXPECT_EQ(Stored(), printed);
}

// A failure of the printing path: Through is what was confirmed or what the path knows delivered,
// and when it cannot tell, what was attempted too.
TEST_F(BoundJobRecordTest, AFailureRecordsHowFarThePrintGotAndResumesFromThere)
{
    struct Row {
        const char* name;
        std::int32_t start; // confirmed by an earlier run that stopped
        std::int32_t failedThrough;
        bool uncertain;
        std::int32_t through;
        bool uncertainAfter;
    };
    const Row rows[] = {
        {"uncertain", 0, 200, true, 300, true},
        {"uncertain after a start", 100, 200, true, 400, true},
        {"certain", 0, 200, false, 200, false},
        {"the path knows more than was confirmed", 0, 250, false, 250, false},
        {"nothing attempted", 0, 0, true, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove(RecordPath());
        if (row.start > 0) {
            RunUntilStopped({Attempt(row.start), Confirm(row.start)}, 1000);
        }
        ScriptedPrint failing {{Attempt(200), Confirm(200), Attempt(300)}, Failure(row.failedThrough, row.uncertain), {}};
        if (row.failedThrough == 0) {
            failing.steps.clear();
        }
        const AutoPrintResult failed = Run(failing, 1000);
        EXPECT_EQ(failed.Code, Tamsel::AutoPrinterProblem);
        EXPECT_EQ(failed.Message, "Принтер не отвечает.");
        EXPECT_EQ(failed.Through, row.through);
        EXPECT_EQ(failed.Interrupted, row.through > 0);
        EXPECT_EQ(failed.Uncertain, row.uncertainAfter);
        EXPECT_EQ(failed.Input, InputA);
        EXPECT_EQ(Stored(), failed);

        if (!row.uncertainAfter) {
            ScriptedPrint rest = PrintsTheRest(row.through, 1000);
            EXPECT_EQ(Run(rest, 1000).Code, Tamsel::AutoPrinted);
            EXPECT_EQ(rest.starts, std::vector<std::int32_t> {row.through});
        }
    }
}

// Without the spooler's answer the batch in flight counts as delivered: a job through its
// last label is final, and an earlier one resumes after the batch and stays uncertain to its end.
TEST_F(BoundJobRecordTest, ADoubtTheSpoolerCannotSettleCountsAsDeliveredAndStaysToTheEnd)
{
    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked ? "the spooler cannot tell" : "no spooler to ask");
        const AutoPrintFiles::BatchTaken taken;
        const AutoPrintFiles::BatchTaken unknown = [](std::int32_t, std::int32_t) { return std::nullopt; };
        const AutoPrintFiles::BatchTaken& answer = asked ? unknown : taken;

        std::filesystem::remove(RecordPath());
        RunUntilStopped({Attempt(500), Confirm(500), Attempt(1000)}, 1000);
        for (int time = 0; time < 2; ++time) {
            ScriptedPrint never = PrintsTheRest(1000, 1000);
            EXPECT_EQ(Run(never, 1000, answer), InProgress(1000, true));
            EXPECT_TRUE(never.starts.empty());
        }

        std::filesystem::remove(RecordPath());
        RunUntilStopped({Attempt(500), Confirm(500), Attempt(1000)}, 1200);
        ScriptedPrint rest = PrintsTheRest(1000, 1200);
        EXPECT_EQ(Run(rest, 1200, answer), InProgress(1200, true));
        EXPECT_EQ(rest.starts, std::vector<std::int32_t> {1000});
        ScriptedPrint never = PrintsTheRest(1200, 1200);
        EXPECT_EQ(Run(never, 1200, answer), InProgress(1200, true));
        EXPECT_TRUE(never.starts.empty());
    }
}

// The spooler's answer about the batch in flight settles it: taken, the job goes on after it; not
// taken, it is printed again. The answer is on record before printing, so it is asked only once.
TEST_F(BoundJobRecordTest, TheSpoolerSettlesTheBatchInFlight)
{
    struct Row {
        const char* name;
        std::optional<bool> taken;
        std::int32_t resumesAt;
        bool uncertain;
        int asked; // over the two runs after the stop
    };
    const Row rows[] = {
        {"taken", true, 1000, false, 1},
        {"not taken", false, 500, false, 1},
        {"unknown", std::nullopt, 1000, true, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove(RecordPath());
        std::vector<std::pair<std::int32_t, std::int32_t>> asked;
        const AutoPrintFiles::BatchTaken taken = [&asked, &row](std::int32_t first, std::int32_t last) {
            asked.emplace_back(first, last);
            return row.taken;
        };
        RunUntilStopped({Attempt(500), Confirm(500), Attempt(1000)}, 1200, taken);
        EXPECT_TRUE(asked.empty()) << "a run that starts afresh has nothing to settle";

        // Stopped again before its first batch.
        ScriptedPrint stops;
        EXPECT_THROW(Run(stops, 1200, taken), Stopped);
        EXPECT_EQ(stops.starts, std::vector<std::int32_t> {row.resumesAt});
        EXPECT_EQ(Stored().Through, row.taken == false ? 500 : 1000);
        EXPECT_EQ(Stored().Uncertain, !row.taken.has_value());

        ScriptedPrint rest = PrintsTheRest(row.resumesAt, 1200);
        const AutoPrintResult printed = Run(rest, 1200, taken);
        EXPECT_EQ(rest.starts, std::vector<std::int32_t> {row.resumesAt});
        EXPECT_EQ(printed, row.uncertain ? InProgress(1200, true) : Finished(1200));
        EXPECT_EQ(asked, (std::vector<std::pair<std::int32_t, std::int32_t>>(row.asked, {501, 1000})));
    }
}

// A record that does not say which labels were confirmed leaves nothing to settle.
TEST_F(BoundJobRecordTest, ARecordWithoutItsConfirmedCountIsNotSettled)
{
    WriteRecord(InProgress(1000, true));
    int asked = 0;
    ScriptedPrint never = PrintsTheRest(1000, 1000);
    const AutoPrintFiles::BatchTaken taken = [&asked](std::int32_t, std::int32_t) {
        ++asked;
        return std::optional(false);
    };
    EXPECT_EQ(Run(never, 1000, taken), InProgress(1000, true));
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(never.starts.empty());
}

TEST_F(BoundJobRecordTest, TheSettledBatchOfAJobThroughEveryLabelEndsIt)
{
    RunUntilStopped({Attempt(500), Confirm(500), Attempt(1000)}, 1000);
    ScriptedPrint never = PrintsTheRest(1000, 1000);
    EXPECT_EQ(Run(never, 1000, [](std::int32_t, std::int32_t) { return true; }), Finished(1000));
    EXPECT_TRUE(never.starts.empty());
    EXPECT_EQ(Stored(), Finished(1000));
}

// A record that does not belong to this request is refused and left as it was; nothing prints.
TEST_F(BoundJobRecordTest, AJobThatDoesNotMatchItsRecordIsRefusedAndTheRecordStays)
{
    const AutoPrintResult finished = Finished(10);
    AutoPrintResult requestedAsB = finished;
    requestedAsB.RequestedInput = InputB;
    struct Row {
        const char* name;
        AutoPrintResult stored;
        std::string input;
        std::int32_t total;
        bool early;
    };
    const Row rows[] = {
        {"another input after the job finished", finished, InputB, 10, false},
        {"another input while the job is stopped", InProgress(5, false), InputB, 10, false},
        {"the requested input without an early failure", requestedAsB, InputB, 10, false},
        {"Through beyond the total", finished, InputA, 9, false},
        {"a negative Through", InProgress(-1, false), InputA, 10, false},
        {"another input with an early failure", finished, InputB, 10, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteRecord(row.stored);
        const std::string before = RecordText();
        ScriptedPrint never = PrintsTheRest(0, row.total);
        const auto early = row.early ? std::optional(Failure(0, false)) : std::nullopt;
        EXPECT_EQ(Run(never, row.total, {}, row.input, early), AutoPrintResult::Of(Tamsel::AutoBadData, Changed));
        EXPECT_TRUE(never.starts.empty());
        EXPECT_EQ(RecordText(), before);
    }
}

// A damaged record's confirmed count beside a negative Through is no range to clamp into.
TEST_F(BoundJobRecordTest, ARecordWithANegativeThroughAndAConfirmedCountIsRefused)
{
    for (const bool uncertain : {false, true}) {
        SCOPED_TRACE(uncertain);
        Json record = InProgress(-1, uncertain).ToRecord();
        record["Confirmed"] = 5;
        WriteRecord(Orvane::Core::CompactText(record));
        const std::string before = RecordText();
        ScriptedPrint never = PrintsTheRest(0, 10);
        EXPECT_EQ(Run(never, 10, [](std::int32_t, std::int32_t) { return std::optional(true); }),
            AutoPrintResult::Of(Tamsel::AutoBadData, Changed));
        EXPECT_TRUE(never.starts.empty());
        EXPECT_EQ(RecordText(), before);
    }
}

// What a request that already knows its printer is not usable gets, with and without a record.
TEST_F(BoundJobRecordTest, AnEarlyFailureIsGivenUnsavedUnlessTheJobIsFinished)
{
    const AutoPrintResult finished = Finished(10);
    AutoPrintResult requestedAsB = finished;
    requestedAsB.RequestedInput = InputB;
    AutoPrintResult noInput = InProgress(4, false);
    noInput.Input = std::nullopt;
    const AutoPrintResult early
        = AutoPrintResult::Of(Tamsel::AutoPrinterProblem, "Принтер «X» не найден. Выберите принтер этикеток.");
    struct Row {
        const char* name;
        std::optional<AutoPrintResult> stored;
        std::string input;
        AutoPrintResult answer;
    };
    const Row rows[] = {
        {"no record", std::nullopt, InputA, early},
        {"a finished record", finished, InputA, finished},
        {"a finished record of the requested printer", requestedAsB, InputB, requestedAsB},
        {"a stopped record", InProgress(4, false), InputA, early},
        {"an interrupted record without input", noInput, InputB, noInput},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove(RecordPath());
        if (row.stored) {
            WriteRecord(*row.stored);
        }
        const std::string before = RecordText();
        ScriptedPrint never = PrintsTheRest(0, 10);
        EXPECT_EQ(Run(never, 10, {}, row.input, early), row.answer);
        EXPECT_TRUE(never.starts.empty());
        EXPECT_EQ(RecordText(), before) << "nothing saved";
    }
}

TEST_F(BoundJobRecordTest, ADamagedRecordFailsTheRun)
{
    WriteRecord("null");
    ScriptedPrint never = PrintsTheRest(0, 1);
    EXPECT_EQ(TestSupport::MessageOf<Tamsel::InvalidDataError>([&] { Run(never, 1); }),
        "Не удалось прочитать результат печати.");
    WriteRecord("{\"Code\": 0,");
    EXPECT_THROW(Run(never, 1), Tamsel::JsonParseError);
    EXPECT_TRUE(never.starts.empty());
}

TEST_F(BoundJobRecordTest, AJobLockHeldByAnotherRunFailsAtOnce)
{
    ChildProcess::Paused holder([](const std::function<void()>& pause) {
        const AutoPrintFiles::PrintOperation print = [&pause](std::int32_t, const AutoPrintFiles::Progress&,
                                                         const AutoPrintFiles::Progress&) {
            pause();
            return Printed(1);
        };
        AutoPrintFiles::RunBoundJob(Job, InputA, std::nullopt, 1, std::nullopt, print);
    });
    ASSERT_TRUE(holder.WaitUntilReached());
    ScriptedPrint never = PrintsTheRest(0, 1);
    EXPECT_THROW(Run(never, 1), Orvane::Platform::IoError);
    EXPECT_TRUE(never.starts.empty());
    EXPECT_EQ(holder.Finish(), ChildProcess::Succeeded);

    EXPECT_EQ(Run(never, 1).Through, 1) << "the other run's result, once it let go";
    EXPECT_TRUE(never.starts.empty());
}

}
