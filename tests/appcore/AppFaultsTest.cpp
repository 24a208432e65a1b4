// Fault capture without windows: which arguments install the hooks, the UI-thread hook's steps with
// the save and after-fault hooks, the record, the rolling log and its failures, faults from two
// threads at once, a thread's unhandled failure in a child process, and unobserved background work.
#include "appcore/host/faults/AppFaults.h"
#include "appcore/host/faults/FaultLog.h"
#include "appcore/host/faults/FaultRecord.h"
#include "appcore/work/WorkerThreads.h"

#include "support/ChildProcess.h"
#include "support/FaultCapture.h"
#include "support/StagingFiles.h"

#include "core/services/TamselError.h"
#include "core/text/Utf16.h"
#include "documents/paths/PersistenceProbe.h"
#include "platform/IoError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <latch>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace AppFaultsTesting {

// Failure kinds of the tests' own, so that their full names show in the records.
struct DiskGone : std::runtime_error {
    DiskGone() : std::runtime_error("диск «Секрет» пропал") {}
};
struct WorkerGone : std::runtime_error {
    WorkerGone() : std::runtime_error("worker gone") {}
};

}

namespace {

using AppFaultsTesting::DiskGone;
using AppFaultsTesting::WorkerGone;
using Tamsel::AppFaults;
using Tamsel::FaultLog;
using Tamsel::FaultRecord;
using TestSupport::FaultCaptureScope;

template <typename Failure> std::exception_ptr FailureOf(Failure failure)
{
    return std::make_exception_ptr(std::move(failure));
}

const std::vector<std::string> ProgramOnly {"ziver-quorin"};

// The records of the log in order: each starts with its time and ends before the next one's.
std::vector<std::string> Kinds(const std::string& log)
{
    static const std::regex record(R"((?:^|\n)\d{4}-\d\d-\d\d \d\d:\d\d:\d\d ([^\n]+)\n)");
    std::vector<std::string> kinds;
    for (auto match = std::sregex_iterator(log.begin(), log.end(), record); match != std::sregex_iterator(); ++match) {
        kinds.push_back((*match)[1]);
    }
    return kinds;
}

class AppFaultsTest : public ::testing::Test {
protected:
    FaultCaptureScope scope;
};

TEST_F(AppFaultsTest, AnArgumentBeginningWithTwoHyphensInstallsNothing)
{
    struct Row {
        std::vector<std::string> arguments;
        bool installed;
    };
    const Row rows[] = {
        {{"ziver-quorin"}, true},
        {{"ziver-quorin", "-x"}, true},
        {{"ziver-quorin", "Товар.ov", "-"}, true},
        {{"--program-path-is-not-an-argument"}, true},
        {{"ziver-quorin", "--"}, false},
        {{"ziver-quorin", "Товар.ov", "--print"}, false},
        {{}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments.empty() ? "(none)" : row.arguments.back());
        const FaultCaptureScope fresh;
        AppFaults::Install(row.arguments);
        EXPECT_EQ(AppFaults::Installed(), row.installed);
    }
}

TEST_F(AppFaultsTest, WithoutTheHooksAUiThreadFailureIsThrownOnUntouched)
{
    AppFaults::Install(std::vector<std::string> {"ziver-quorin", "--print"});
    bool saved = false;
    AppFaults::SetSaveWork([&] { return saved = true; });
    EXPECT_THROW(AppFaults::UiThreadFault(FailureOf(DiskGone())), DiskGone);
    EXPECT_EQ(AppFaults::FaultCount(), 0);
    EXPECT_FALSE(AppFaults::Last());
    EXPECT_FALSE(saved);
    EXPECT_EQ(FaultCaptureScope::Log(), "");
}

// What the save hook does decides WorkSaved and whether its own failure is a second fault; the
// after-fault hook runs after it either way.
TEST_F(AppFaultsTest, TheUiThreadHookSavesTheWorkThenRunsTheAfterFaultHook)
{
    struct Row {
        const char* name;
        std::function<bool()> save;
        bool saved;
        std::vector<std::string> kinds;
    };
    const std::string first = "AppFaultsTesting::DiskGone";
    const Row rows[] = {
        {"saved", [] { return true; }, true, {first}},
        {"not saved", [] { return false; }, false, {first}},
        {"coded error", []() -> bool { throw Tamsel::TamselError("RECOVERY_WRITE", ""); }, false,
            {first, "Tamsel::TamselError"}},
        {"invalid data", []() -> bool { throw Tamsel::InvalidDataError("Неверные данные"); }, false,
            {first, "Tamsel::InvalidDataError"}},
        {"file error", []() -> bool { throw Orvane::Platform::IoError::FromErrno(ENOSPC, "write", "/x"); }, false,
            {first, "Orvane::Platform::IoError"}},
        {"access refused", []() -> bool {
             throw std::filesystem::filesystem_error("open", std::make_error_code(std::errc::permission_denied));
         }, false, {first, "std::filesystem::__cxx11::filesystem_error"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const FaultCaptureScope fresh;
        AppFaults::Install(ProgramOnly);
        std::vector<std::string> calls;
        AppFaults::SetSaveWork([&] {
            calls.push_back("save");
            return row.save();
        });
        AppFaults::SetAfterFault([&] { calls.push_back("after"); });

        AppFaults::UiThreadFault(FailureOf(DiskGone()));
        EXPECT_EQ(calls, (std::vector<std::string> {"save", "after"}));
        EXPECT_EQ(AppFaults::FaultCount(), 1);
        EXPECT_EQ(AppFaults::WorkSaved(), row.saved);
        EXPECT_EQ(Kinds(FaultCaptureScope::Log()), row.kinds);
        EXPECT_EQ(Kinds(AppFaults::Last().value_or("")), std::vector<std::string> {row.kinds.back()});
    }
}

TEST_F(AppFaultsTest, AnUnexpectedSaveFailureEscapesBeforeTheAfterFaultHook)
{
    AppFaults::Install(ProgramOnly);
    bool after = false;
    AppFaults::SetSaveWork([]() -> bool { throw std::logic_error("editing state broken"); });
    AppFaults::SetAfterFault([&] { after = true; });
    EXPECT_THROW(AppFaults::UiThreadFault(FailureOf(DiskGone())), std::logic_error);
    EXPECT_FALSE(after);
    EXPECT_EQ(AppFaults::FaultCount(), 1);
    EXPECT_EQ(Kinds(FaultCaptureScope::Log()), std::vector<std::string> {"AppFaultsTesting::DiskGone"});
}

// The start-up windows set no hooks.
TEST_F(AppFaultsTest, WithoutAMainWindowAUiThreadFaultIsOnlyRecorded)
{
    AppFaults::Install(ProgramOnly);
    AppFaults::UiThreadFault(FailureOf(DiskGone()));
    AppFaults::UiThreadFault(FailureOf(std::out_of_range("index")));
    EXPECT_EQ(AppFaults::FaultCount(), 2);
    EXPECT_FALSE(AppFaults::WorkSaved());
    EXPECT_EQ(Kinds(FaultCaptureScope::Log()), (std::vector<std::string> {"AppFaultsTesting::DiskGone", "std::out_of_range"}));
}

TEST_F(AppFaultsTest, TheRecordNamesTheTimeAndTheKindButNeverTheMessage)
{
    EXPECT_FALSE(AppFaults::Last());
    AppFaults::Remember(FailureOf(DiskGone()), "frame 1\nframe 2");
    const std::string last = AppFaults::Last().value_or("");
    EXPECT_TRUE(std::regex_match(last, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d AppFaultsTesting::DiskGone\nframe 1\nframe 2)")))
        << last;
    EXPECT_EQ(last.find("Секрет"), std::string::npos);
    EXPECT_EQ(FaultCaptureScope::Log(), last + "\n");

    // The kind is the thrown object's own, not the one it was caught as; any thrown value has one.
    try {
        throw DiskGone();
    } catch (const std::exception&) {
        EXPECT_EQ(FaultRecord::KindName(std::current_exception()), "AppFaultsTesting::DiskGone");
    }
    EXPECT_EQ(FaultRecord::KindName(std::make_exception_ptr(42)), "int");

    // No failure is no record.
    AppFaults::Remember(nullptr);
    EXPECT_EQ(AppFaults::Last(), last);
}

TEST_F(AppFaultsTest, TheTimeIsTheLocalOne)
{
    const std::time_t instant = 1'781'000'000; // 2026-06-09, a summer day wherever there are seasons
    std::tm local {};
    localtime_r(&instant, &local);
    char expected[32];
    std::strftime(expected, sizeof expected, "%Y-%m-%d %H:%M:%S", &local);
    EXPECT_EQ(FaultRecord::LocalTime(std::chrono::system_clock::from_time_t(instant)), expected);
}

// Each fault is appended with a line feed; past 65,536 UTF-16 units only the newest are kept.
TEST_F(AppFaultsTest, TheLogKeepsItsLast65536Units)
{
    struct Row {
        const char* name;
        std::string before;
        std::string trace;
    };
    const Row rows[] = {
        {"a 70,000-character trace", "", std::string(70'000, 't')},
        {"Cyrillic counted in units, not bytes", std::string(40'000, 'a'), [] {
             std::string trace;
             for (int i = 0; i < 30'000; ++i) {
                 trace += "ж";
             }
             return trace;
         }()},
        // The header's units, the pair's two, 65,534 more and the line feed: the cut falls inside the pair.
        {"a pair across the cut goes whole", "", "😀" + std::string(65'534, 'p')},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const FaultCaptureScope fresh;
        if (!row.before.empty()) {
            FaultLog::Append(FaultCaptureScope::LogPath(), row.before);
        }
        AppFaults::Remember(FailureOf(DiskGone()), row.trace);
        const std::string log = FaultCaptureScope::Log();
        const std::string whole = (row.before.empty() ? "" : row.before + "\n") + *AppFaults::Last() + "\n";
        EXPECT_LE(Orvane::Core::Utf16::Length(log), FaultLog::UnitLimit);
        EXPECT_GE(Orvane::Core::Utf16::Length(log), FaultLog::UnitLimit - 1);
        EXPECT_EQ(log, Orvane::Core::Utf16::Suffix(whole, FaultLog::UnitLimit));
        EXPECT_TRUE(log.ends_with(row.trace.substr(row.trace.size() - 1000) + "\n"));
    }
}

TEST_F(AppFaultsTest, ALogMuchLargerThanTheCapIsReadByItsTail)
{
    std::string huge(1'000'000, 'x');
    huge += "конец";
    {
        std::ofstream file(FaultCaptureScope::LogPath(), std::ios::binary);
        file << huge;
    }
    AppFaults::Remember(FailureOf(DiskGone()));
    const std::string log = FaultCaptureScope::Log();
    EXPECT_EQ(Orvane::Core::Utf16::Length(log), FaultLog::UnitLimit);
    EXPECT_TRUE(log.starts_with("xxx"));
    EXPECT_NE(log.find("конец" + *AppFaults::Last() + "\n"), std::string::npos);
}

// The log is replaced whole through a temporary file: a write that fails before the rename leaves
// the old log as it was, and the fault is still remembered.
TEST_F(AppFaultsTest, AFailedWriteLeavesTheOldLogWhole)
{
    AppFaults::Remember(FailureOf(DiskGone()));
    const std::string before = FaultCaptureScope::Log();
    for (const char* step : {"private.stage-created", "private.pre-replace"}) {
        SCOPED_TRACE(step);
        Tamsel::PersistenceProbe::Observe([step](std::string_view at, const std::string&) {
            if (at == step) {
                throw Orvane::Platform::IoError::FromErrno(ENOSPC, "write", "faults.log");
            }
        });
        AppFaults::Remember(FailureOf(WorkerGone()));
        Tamsel::PersistenceProbe::Observe({});
        EXPECT_EQ(FaultCaptureScope::Log(), before);
        EXPECT_EQ(Kinds(AppFaults::Last().value_or("")), std::vector<std::string> {"AppFaultsTesting::WorkerGone"});
    }
    // No staging file is left beside it (the folder is shared with the other files of the profile), and
    // the next fault is written.
    EXPECT_EQ(TestSupport::StagingFiles(std::filesystem::path(FaultCaptureScope::LogPath()).parent_path()), 0U);
    AppFaults::Remember(FailureOf(WorkerGone()));
    EXPECT_EQ(Kinds(FaultCaptureScope::Log()), (std::vector<std::string> {"AppFaultsTesting::DiskGone", "AppFaultsTesting::WorkerGone"}));
}

// We run as root, so a read-only folder would not stop the write: a file stands where the profile
// folder should be.
TEST_F(AppFaultsTest, AnUnwritableLogStillLeavesTheFaultInMemoryAndTheHooksRun)
{
    const std::filesystem::path profile = std::filesystem::path(FaultCaptureScope::LogPath()).parent_path();
    std::filesystem::remove_all(profile);
    std::ofstream(profile.string()) << "not a folder";

    AppFaults::Install(ProgramOnly);
    std::vector<std::string> calls;
    AppFaults::SetSaveWork([&] {
        calls.push_back("save");
        return true;
    });
    AppFaults::SetAfterFault([&] { calls.push_back("after"); });
    AppFaults::UiThreadFault(FailureOf(DiskGone()));

    EXPECT_EQ(Kinds(AppFaults::Last().value_or("")), std::vector<std::string> {"AppFaultsTesting::DiskGone"});
    EXPECT_EQ(calls, (std::vector<std::string> {"save", "after"}));
    EXPECT_TRUE(AppFaults::WorkSaved());
    std::filesystem::remove(profile);
    std::filesystem::create_directories(profile);
}

TEST_F(AppFaultsTest, FaultsFromTwoThreadsAtOnceAreAllWrittenWhole)
{
    constexpr int PerThread = 25;
    std::latch start(2);
    const auto remember = [&](const std::string& name) {
        start.arrive_and_wait();
        for (int i = 0; i < PerThread; ++i) {
            AppFaults::Remember(FailureOf(DiskGone()), name + "-" + std::to_string(i) + std::string(200, '.'));
        }
    };
    std::thread first(remember, "first");
    std::thread second(remember, "second");
    first.join();
    second.join();

    const std::string log = FaultCaptureScope::Log();
    EXPECT_EQ(Kinds(log).size(), 2u * PerThread);
    for (const char* name : {"first", "second"}) {
        for (int i = 0; i < PerThread; ++i) {
            const std::string trace = "AppFaultsTesting::DiskGone\n" + std::string(name) + "-" + std::to_string(i)
                + std::string(200, '.') + "\n";
            EXPECT_NE(log.find(trace), std::string::npos) << name << i;
        }
    }
}

// The thread's failure ends the process as usual (SIGABRT); before that its record, with the stack
// of the thread that threw, reaches the log.
TEST_F(AppFaultsTest, AThreadsUnhandledFailureIsRecordedBeforeTheProcessEnds)
{
    const int outcome = TestSupport::ChildProcess::Run([] {
        AppFaults::Install(ProgramOnly);
        std::thread([] { throw WorkerGone(); }).join();
    });
    EXPECT_EQ(outcome, -SIGABRT);
    const std::string log = FaultCaptureScope::Log();
    ASSERT_EQ(Kinds(log), std::vector<std::string> {"AppFaultsTesting::WorkerGone"});
    const std::string trace = log.substr(log.find("WorkerGone\n") + 11);
    EXPECT_GT(std::count(trace.begin(), trace.end(), '\n'), 2) << trace;
}

TEST_F(AppFaultsTest, AFailureOfBackgroundWorkNobodyAwaitsIsRememberedAndTheProcessGoesOn)
{
    AppFaults::Install(ProgramOnly);
    Tamsel::WorkerThreads threads;
    threads.Start([](std::stop_token) { throw WorkerGone(); });
    threads.Shutdown();
    EXPECT_EQ(Kinds(AppFaults::Last().value_or("")), std::vector<std::string> {"AppFaultsTesting::WorkerGone"});
    EXPECT_EQ(AppFaults::FaultCount(), 0);
}

}
