// The hand-over between two real processes: a forked first copy with its UI thread and window,
// and this process starting as the later copy.
#include "appcore/host/handover/ExternalOpen.h"
#include "core/services/ScopedServices.h"

#include "HandOverTestSupport.h"
#include "support/ChildProcess.h"
#include "support/Files.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

using HandOverTestSupport::FakeUiThread;
using HandOverTestSupport::NoDispatch;
using HandOverTestSupport::RecordingWindow;
using HandOverTestSupport::ShortTimings;
using Tamsel::ExternalOpen;
using Tamsel::HandOverOutcome;
using TestSupport::ChildProcess::Paused;
using namespace std::chrono_literals;

namespace {

constexpr const char* ProcessUser = "tester";

// A first copy in a child process. With `windowOpens` its main window opens and it serves until
// the test lets it go on; then it writes what its window was asked, one call a line, to `log`.
// Without, it only holds the lock, as a copy still starting or hung does.
class FirstCopy {
public:
    FirstCopy(const std::string& runtime, const std::string& log, bool windowOpens)
        : child_([=](const std::function<void()>& pause) { Run(runtime, log, windowOpens, pause); })
    {
        if (!child_.WaitUntilReached()) {
            throw std::runtime_error("the first copy ended before it was ready");
        }
    }

    int Finish() { return child_.Finish(); }
    int Kill() { return child_.Kill(); }

private:
    static void Run(const std::string& runtime, const std::string& log, bool windowOpens,
        const std::function<void()>& pause)
    {
        // Threads of its own: the parent's, copied by fork, are not running here.
        const Orvane::Core::ScopedServices services;
        FakeUiThread ui;
        RecordingWindow window;
        {
            ExternalOpen open(runtime, ProcessUser, ui.Dispatch(), ShortTimings());
            if (open.HandOver({}) != HandOverOutcome::FirstCopy) {
                throw std::runtime_error("not the first copy");
            }
            if (windowOpens) {
                ui.Run([&] { open.Ready(window, {}); });
            }
            pause();
            // What the hand-over started on the UI thread has run before this.
            ui.Run([] {});
        }
        std::ofstream out(log);
        for (const std::string& call : window.Calls()) {
            out << call << '\n';
        }
    }

    Paused child_;
};

}

TEST(ExternalOpenProcesses, ALaterCopyHandsOverItsFirstNamedFileOrAsksForTheWindow)
{
    TempFolder folder;
    const std::string upper = folder.Write("Label.OV", "{}");
    const std::string second = folder.Write("second.ov", "{}");
    const std::string sheet = folder.Write("sheet.ovsheet", "{}");
    const std::string missing = folder.Path("missing.ov");
    struct Case {
        const char* what;
        std::vector<std::string> args;
        // The window's calls one a line: a failure's text takes three.
        std::vector<std::string> calls;
    };
    const Case cases[] {
        {"an upper-case label document", {upper}, {"open " + upper, "raise"}},
        {"no arguments", {}, {"restore"}},
        {"a sheet first", {sheet, missing},
            {"restore", "failure Не удалось открыть «sheet.ovsheet»",
                "Это не этикетка Ziver Quorin: откройте файл этикетки (.ov).", "Путь: " + sheet}},
        {"a missing document", {missing},
            {"restore", "failure Не удалось открыть «missing.ov»", "Такого файла нет.", "Путь: " + missing}},
        {"several documents: the first only", {upper, second, sheet}, {"open " + upper, "raise"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        const std::string log = folder.Path("calls.log");
        FirstCopy first(folder.Path("run"), log, true);
        ExternalOpen later(folder.Path("run"), ProcessUser, NoDispatch(), ShortTimings());
        EXPECT_EQ(later.HandOver(row.args), HandOverOutcome::HandedOver);
        ASSERT_EQ(first.Finish(), TestSupport::ChildProcess::Succeeded);
        EXPECT_EQ(TestSupport::ReadLines(log), row.calls);
    }
}

TEST(ExternalOpenProcesses, ACopyThatHoldsTheLockButDoesNotServeIsReportedAfterTheConnectLimit)
{
    TempFolder folder;
    FirstCopy silent(folder.Path("run"), folder.Path("calls.log"), false);
    auto timings = ShortTimings();
    timings.ConnectLimit = 200ms;
    ExternalOpen later(folder.Path("run"), ProcessUser, NoDispatch(), timings);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(later.HandOver({}), HandOverOutcome::NoAnswer);
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_GE(waited, 150ms);
    EXPECT_LT(waited, timings.ClientWait);
    EXPECT_EQ(silent.Finish(), TestSupport::ChildProcess::Succeeded);
}

TEST(ExternalOpenProcesses, TheLockOfACopyThatDiedIsTakenOver)
{
    TempFolder folder;
    FirstCopy crashed(folder.Path("run"), folder.Path("calls.log"), true);
    EXPECT_EQ(crashed.Kill(), TestSupport::ChildProcess::Killed);
    FakeUiThread ui;
    RecordingWindow window;
    ExternalOpen next(folder.Path("run"), ProcessUser, ui.Dispatch(), ShortTimings());
    EXPECT_EQ(next.HandOver({}), HandOverOutcome::FirstCopy);
    // Its server replaces the dead copy's socket file, and serves.
    ui.Run([&] { next.Ready(window, {}); });
    ExternalOpen later(folder.Path("run"), ProcessUser, NoDispatch(), ShortTimings());
    EXPECT_EQ(later.HandOver({}), HandOverOutcome::HandedOver);
    ui.Run([] {});
    EXPECT_EQ(window.Calls(), std::vector<std::string> {"restore"});
}
