// The start-up sequence: which steps run after a failure, which failure the first window gets, and
// the branches of the print verb and the hand-over.
#include "appcore/host/start/ProgramStart.h"

#include "appcore/host/start/Program.h"
#include "appcore/host/start/StartupSteps.h"
#include "core/services/TamselError.h"
#include "platform/IoError.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace {

using Tamsel::ProgramArguments;
using Tamsel::StartupOutcome;

// Runs ProgramStart with steps and hooks that only log, then compares the log with what the case
// should leave behind. A Recorder builds both, and its lambdas write into its own Run, so it has
// to outlive the call to ProgramStart::Run and is made anew for each case. Tests take these
// defaults and replace single steps or hooks before the run. The exit code tells which branch
// answered: 7 comes from the logged UI, 3 from the logged print hook, 0 from a completed
// hand-over. These arguments are passed wherever the case is not about printing.
const ProgramArguments Arguments {"/home/someone/label.ov", "--quiet"};

// What one run did: the steps in the order they ran, and what the UI was given.
struct Run {
    std::vector<std::string> ran;
    bool uiStarted = false;
    // Also the text Described gives for a null failure, so "none" alone does not prove that the UI
    // ran; uiStarted tells the two apart.
    std::string uiFailure = "none";
    ProgramArguments uiArguments;
    // Copied from the outcome, not from the arguments given to the UI: a refused lock or an
    // unanswered hand-over fills it, and otherwise it stays empty.
    ProgramArguments hungCopyArguments;
    bool afterExit = false;
};

// "CODE|field" of the recorded failure; "none" without one.
std::string Described(const std::exception_ptr& failure)
{
    // Rethrowing a null exception_ptr is undefined behaviour, so the case without a failure has to
    // leave first.
    if (!failure) {
        return "none";
    }
    // An exception_ptr can only be inspected by throwing it again. The clauses are tried in order,
    // so the coded one stands first and a TamselError gives its code and field, not its what()
    // text.
    try {
        std::rethrow_exception(failure);
    } catch (const Tamsel::TamselError& coded) {
        // The separator is written even when the field is empty, hence the expected
        // "ALREADY_RUNNING|" and "HUNG_COPY|".
        return coded.Code() + "|" + coded.Field();
    } catch (const std::exception& other) {
        return other.what();
    }
}

// Steps and hooks that log into `run`; a step named in `failing` throws TamselError STEP|<name>, and
// the lock is refused when "held" is named.
class Recorder {
public:
    explicit Recorder(std::set<std::string> failing = {}) : failing_(std::move(failing)) {}

    Tamsel::StartupSteps Steps()
    {
        Tamsel::StartupSteps steps;
        steps.moveCustomerData = Step("move");
        for (const char* part : {"root", "definitions", "icons", "folders"}) {
            steps.prepareRoot.push_back({part, Step(part)});
        }
        // The step is logged before the answer is given. "lock" in the failing set makes it throw,
        // while "held" makes it return false; "held" names no step and so never shows up in the
        // log.
        steps.takeInstanceLock = [this] {
            Step("lock")();
            return failing_.count("held") == 0;
        };
        steps.recordRunningCopy = Step("record");
        steps.startTidy = Step("tidy");
        return steps;
    }

    // Sets only the UI and exit hooks. The hand-over, print and resource hooks stay unset, and a
    // test that needs one adds it to the returned copy.
    Tamsel::ProgramHooks Hooks()
    {
        Tamsel::ProgramHooks hooks;
        hooks.runUi = [this](const StartupOutcome& outcome, const ProgramArguments& arguments) {
            run.uiStarted = true;
            // The outcome is turned into text during the call, so the test can compare it after
            // Run has returned.
            run.uiFailure = Described(outcome.failure);
            run.uiArguments = arguments;
            run.hungCopyArguments = outcome.hungCopyArguments;
            // Differs from the 0 of a completed hand-over and the 3 of the print hook, so a 7 from
            // ProgramStart::Run can only be the UI's own exit code passed on.
            return 7;
        };
        hooks.afterExit = [this] { run.afterExit = true; };
        return hooks;
    }

    std::function<void()> Step(const std::string& name)
    {
        return [this, name] {
            // Logged before the throw, so a failing step is still the last entry of its phase:
            // with "root" failing the log reads move, root.
            run.ran.push_back(name);
            if (failing_.count(name) != 0) {
                throw Tamsel::TamselError("STEP", name);
            }
        };
    }

    Run run;

private:
    std::set<std::string> failing_;
};

// Each row names the failing steps and expects the exact log. With "move" and "definitions"
// failing, the move is recorded, root runs, definitions throws and ends the preparation, the lock
// is never tried, and the UI still gets STEP|move.
TEST(ProgramStart, AFailureIsRecordedOnceAndOnlyTheStepsAfterItThatMustRunDo)
{
    const std::vector<std::string> all {"move", "root", "definitions", "icons", "folders", "lock", "record", "tidy"};
    struct Row {
        std::set<std::string> failing;
        std::vector<std::string> ran;
        std::string failure;
        // The arguments expected in the outcome for the hung-copy case; only the row with the
        // refused lock has them.
        ProgramArguments kept;
    };
    const std::vector<Row> rows {
        {{}, all, "none", {}},
        // The root is still prepared after a failed move, but nothing that needs a sound start runs.
        {{"move"}, {"move", "root", "definitions", "icons", "folders"}, "STEP|move", {}},
        // The preparation of the root stops at its first failure.
        {{"root"}, {"move", "root"}, "STEP|root", {}},
        {{"definitions"}, {"move", "root", "definitions"}, "STEP|definitions", {}},
        {{"icons"}, {"move", "root", "definitions", "icons"}, "STEP|icons", {}},
        {{"folders"}, {"move", "root", "definitions", "icons", "folders"}, "STEP|folders", {}},
        // The first failure stays, whatever fails after it.
        {{"move", "definitions"}, {"move", "root", "definitions"}, "STEP|move", {}},
        {{"lock"}, {"move", "root", "definitions", "icons", "folders", "lock"}, "STEP|lock", {}},
        {{"held"}, {"move", "root", "definitions", "icons", "folders", "lock"}, "ALREADY_RUNNING|", Arguments},
        // Without the record a later start only cannot tell a hung copy: the tidy still runs.
        {{"record"}, all, "none", {}},
    };
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const Row& row = rows[index];
        SCOPED_TRACE("row " + std::to_string(index));
        // A new recorder for each row, since the log only grows and would carry the steps of the
        // row before.
        Recorder recorder(row.failing);
        // The result is 7 in the failing rows too: a recorded failure does not end the program, it
        // is handed to the UI, whose exit code is returned.
        EXPECT_EQ(Tamsel::ProgramStart(recorder.Hooks(), recorder.Steps()).Run(Arguments), 7);
        EXPECT_EQ(recorder.run.ran, row.ran);
        EXPECT_TRUE(recorder.run.uiStarted);
        EXPECT_EQ(recorder.run.uiFailure, row.failure);
        // The UI gets the full arguments even when the lock is refused, unlike after an unanswered
        // hand-over, where it gets none.
        EXPECT_EQ(recorder.run.uiArguments, Arguments);
        EXPECT_EQ(recorder.run.hungCopyArguments, row.kept);
        EXPECT_TRUE(recorder.run.afterExit);
    }
}

// Separates three fates of an exception in these two steps: it leaves Run, it is passed over, or
// it is recorded for the UI.
TEST(ProgramStart, FailuresTheLockAndRecordStepsDoNotExpectReachTheFatalHandler)
{
    {
        Recorder recorder;
        Tamsel::StartupSteps steps = recorder.Steps();
        // The return type is spelled out because a lambda that only throws would otherwise return
        // void and not fit a step that answers with a bool.
        steps.takeInstanceLock = []() -> bool { throw Tamsel::InvalidDataError("нет"); };
        EXPECT_THROW(Tamsel::ProgramStart(recorder.Hooks(), steps).Run(Arguments), Tamsel::InvalidDataError);
        EXPECT_FALSE(recorder.run.uiStarted);
    }
    {
        Recorder recorder;
        Tamsel::StartupSteps steps = recorder.Steps();
        steps.recordRunningCopy = [] { throw std::logic_error("unexpected"); };
        EXPECT_THROW(Tamsel::ProgramStart(recorder.Hooks(), steps).Run(Arguments), std::logic_error);
    }
    // The kinds the record may fail with are passed over; so is a file error of the lock, but recorded.
    for (const auto& failure : {std::make_exception_ptr(Orvane::Platform::IoError::FromErrno(ENOSPC, "write", "x")),
             std::make_exception_ptr(Tamsel::InvalidOperationError("exited")),
             std::make_exception_ptr(std::system_error(std::make_error_code(std::errc::permission_denied)))}) {
        Recorder recorder;
        Tamsel::StartupSteps steps = recorder.Steps();
        // The exception_ptr is captured by value, so the step holds its own reference to the
        // exception.
        steps.recordRunningCopy = [failure] { std::rethrow_exception(failure); };
        Tamsel::ProgramStart(recorder.Hooks(), steps).Run(Arguments);
        // Nothing is recorded for the UI: a start without the running-copy record counts as a
        // sound one.
        EXPECT_EQ(recorder.run.uiFailure, "none");
    }
    Recorder recorder;
    Tamsel::StartupSteps steps = recorder.Steps();
    steps.takeInstanceLock = []() -> bool { throw Orvane::Platform::IoError::FromErrno(EACCES, "open lock", "x"); };
    Tamsel::ProgramStart(recorder.Hooks(), steps).Run(Arguments);
    // The text has the form operation, system message, path. It comes from what(), as a file error
    // carries no code and field.
    EXPECT_EQ(recorder.run.uiFailure, "open lock: Permission denied: x");
}

// A broken icon of the expected kinds is the start-up error window's to show; any other failure
// (an icon file that is not XML) means a broken program, and no window may be half made of it.
TEST(ProgramStart, TheIconCheckRecordsExpectedFailuresAndEndsTheStartOnAnyOther)
{
    // Finds the part by name and replaces its action in the given steps. The replacement does not
    // log, so "icons" is missing from the expected logs below although the part ran. The flag is
    // set here because the recorder's own parts leave it at its default.
    const auto iconStep = [](Tamsel::StartupSteps& steps, std::exception_ptr failure) {
        for (Tamsel::StartupSteps::Part& part : steps.prepareRoot) {
            if (part.name == "icons") {
                part.run = [failure] { std::rethrow_exception(failure); };
                part.onlyExpectedRecorded = true;
            }
        }
    };
    for (const auto& failure : {std::make_exception_ptr(Tamsel::InvalidDataError("Пустой значок SVG.")),
             std::make_exception_ptr(Orvane::Platform::IoError::FromErrno(ENOENT, "open", "add.svg")),
             std::make_exception_ptr(Tamsel::TamselError("STEP", "icons"))}) {
        Recorder recorder;
        Tamsel::StartupSteps steps = recorder.Steps();
        iconStep(steps, failure);
        EXPECT_EQ(Tamsel::ProgramStart(recorder.Hooks(), steps).Run(Arguments), 7);
        EXPECT_NE(recorder.run.uiFailure, "none");
        // The folders part, the lock and everything after it are skipped, just as after any
        // recorded failure of the preparation.
        EXPECT_EQ(recorder.run.ran, (std::vector<std::string> {"move", "root", "definitions"}));
    }
    Recorder recorder;
    Tamsel::StartupSteps steps = recorder.Steps();
    iconStep(steps, std::make_exception_ptr(std::runtime_error("not XML")));
    // With the flag set, a runtime_error is not among the recorded kinds and passes through Run to
    // the caller.
    EXPECT_THROW(Tamsel::ProgramStart(recorder.Hooks(), steps).Run(Arguments), std::runtime_error);
    EXPECT_FALSE(recorder.run.uiStarted);
    EXPECT_EQ(recorder.run.ran, (std::vector<std::string> {"move", "root", "definitions"}));

    Tamsel::ProgramHooks hooks;
    // An empty function is enough: the icons part exists in the standard steps only when this hook
    // is set, and then stands third, at index 2.
    hooks.validateInterfaceResources = [] {};
    EXPECT_TRUE(Tamsel::StartupSteps::Standard(hooks).prepareRoot.at(2).onlyExpectedRecorded);
}

TEST(ProgramStart, TheHandOverDecidesWhetherThisCopyStarts)
{
    using Tamsel::HandOverOutcome;
    struct Row {
        HandOverOutcome handOver;
        int exitCode;
        std::vector<std::string> ran;
        bool uiStarted;
        std::string failure;
        ProgramArguments uiArguments;
        ProgramArguments kept;
        bool afterExit;
    };
    const std::vector<std::string> all {"move", "root", "definitions", "icons", "folders", "lock", "record", "tidy"};
    // The rows differ in who gets the arguments. A first copy passes them to the UI; without an
    // answer the UI gets an empty list and the outcome keeps them. The exit hook runs for the
    // first copy only, even though the UI also opens in the last row.
    const std::vector<Row> rows {
        {HandOverOutcome::FirstCopy, 7, all, true, "none", Arguments, {}, true},
        // A running copy took the files: nothing of this copy is touched.
        {HandOverOutcome::HandedOver, 0, {}, false, "none", {}, {}, false},
        // A running copy that does not answer owns the data folders: only the hung-copy window opens.
        {HandOverOutcome::NoAnswer, 7, {}, true, "HUNG_COPY|", {}, Arguments, false},
    };
    for (const Row& row : rows) {
        // The number of the outcome marks the row in a failure message, since an enumerator has no
        // text of its own.
        SCOPED_TRACE("hand-over " + std::to_string(static_cast<int>(row.handOver)));
        Recorder recorder;
        Tamsel::ProgramHooks hooks = recorder.Hooks();
        hooks.handOver = [&](const ProgramArguments& arguments) {
            // The hook has to see the arguments unchanged, as they are what a running copy would
            // receive.
            EXPECT_EQ(arguments, Arguments);
            return row.handOver;
        };
        EXPECT_EQ(Tamsel::ProgramStart(hooks, recorder.Steps()).Run(Arguments), row.exitCode);
        EXPECT_EQ(recorder.run.ran, row.ran);
        EXPECT_EQ(recorder.run.uiStarted, row.uiStarted);
        EXPECT_EQ(recorder.run.uiFailure, row.failure);
        EXPECT_EQ(recorder.run.uiArguments, row.uiArguments);
        EXPECT_EQ(recorder.run.hungCopyArguments, row.kept);
        EXPECT_EQ(recorder.run.afterExit, row.afterExit);
    }
}

// The move comes before printing, and its failures of the kinds listed here do not stop the print.
// Its exit code is returned as it is.
TEST(ProgramStart, ThePrintVerbMovesTheLegacyDataAndGivesItsOwnExitCode)
{
    const ProgramArguments print {"print", "label.ov"};
    // The null pointer stands for a move that succeeds, so one loop covers success and the
    // tolerated failures.
    for (const auto& moveFailure : {std::exception_ptr(),
             std::make_exception_ptr(Orvane::Platform::IoError::FromErrno(EACCES, "open", "x")),
             std::make_exception_ptr(Tamsel::InvalidDataError("Копия не совпала")),
             std::make_exception_ptr(Tamsel::TamselError("SYMLINK_REFUSED", ""))}) {
        Recorder recorder;
        Tamsel::StartupSteps steps = recorder.Steps();
        steps.moveCustomerData = [&] {
            // This step replaces the recorder's own, so it has to log itself to keep the order
            // checkable.
            recorder.run.ran.push_back("move");
            if (moveFailure) {
                std::rethrow_exception(moveFailure);
            }
        };
        Tamsel::ProgramHooks hooks = recorder.Hooks();
        // Calling front() needs a non-empty list, which holds here because only the print
        // arguments are passed.
        hooks.printRequested = [](const ProgramArguments& arguments) { return arguments.front() == "print"; };
        hooks.runPrint = [&](const ProgramArguments& arguments) {
            EXPECT_EQ(arguments, print);
            recorder.run.ran.push_back("print");
            return 3;
        };
        hooks.handOver = [&](const ProgramArguments&) {
            // Logged so that its absence from the expected list proves the print branch never asks
            // a running copy.
            recorder.run.ran.push_back("hand-over");
            return Tamsel::HandOverOutcome::FirstCopy;
        };
        EXPECT_EQ(Tamsel::ProgramStart(hooks, steps).Run(print), 3);
        EXPECT_EQ(recorder.run.ran, (std::vector<std::string> {"move", "print"}));
        EXPECT_FALSE(recorder.run.uiStarted);
        EXPECT_FALSE(recorder.run.afterExit);
    }

    // A failure of another kind is no reason to print without the data: it ends the program.
    Recorder recorder;
    Tamsel::StartupSteps steps = recorder.Steps();
    steps.moveCustomerData = [] { throw std::logic_error("unexpected"); };
    Tamsel::ProgramHooks hooks = recorder.Hooks();
    hooks.printRequested = [](const ProgramArguments&) { return true; };
    // Both print hooks are set so that the print branch is taken; the exception from the move then
    // has to come out of it.
    hooks.runPrint = [](const ProgramArguments&) { return 0; };
    EXPECT_THROW(Tamsel::ProgramStart(hooks, steps).Run(print), std::logic_error);
}

// A request to print counts only when runPrint is set as well. Without it the same arguments start
// the UI, as the 7 shows.
TEST(ProgramStart, WithoutThePrintVerbBuiltInPrintStartsTheProgram)
{
    Recorder recorder;
    Tamsel::ProgramHooks hooks = recorder.Hooks();
    hooks.printRequested = [](const ProgramArguments&) { return true; };
    EXPECT_EQ(Tamsel::ProgramStart(hooks, recorder.Steps()).Run({"print", "label.ov"}), 7);
    EXPECT_TRUE(recorder.run.uiStarted);
}

// The standard list leaves out the icons part when there is no resource check to call, and
// otherwise puts it between definitions and folders.
TEST(ProgramStart, TheProgramsStepsPrepareTheRootInTheirOrder)
{
    std::vector<std::string> names;
    for (const auto& part : Tamsel::StartupSteps::Standard({}).prepareRoot) {
        names.push_back(part.name);
    }
    EXPECT_EQ(names, (std::vector<std::string> {"root", "definitions", "folders"}));

    Tamsel::ProgramHooks hooks;
    hooks.validateInterfaceResources = [] {};
    // Without this the second list would be appended to the three names of the first.
    names.clear();
    for (const auto& part : Tamsel::StartupSteps::Standard(hooks).prepareRoot) {
        names.push_back(part.name);
    }
    EXPECT_EQ(names, (std::vector<std::string> {"root", "definitions", "icons", "folders"}));
}

}
