// The print verb's probe for a running copy: the copy's record in instance.json checked against the
// living process, without ever touching the instance lock.
#include "appcore/autoprint/AutoPrintCommand.h"

#include "appcore/host/start/HungCopy.h"
#include "core/measures/UtcTicks.h"
#include "documents/paths/Paths.h"
#include "platform/processes/Processes.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

namespace ChildProcess = TestSupport::ChildProcess;
using Tamsel::AutoPrintCommand;

// Writes instance.json records into a temporary profile folder and checks which of them
// AutoPrintCommand::Running() takes for a living copy. A record pairs a pid with that process's
// start in UTC ticks, and both must fit a living process. One test lets HungCopy::Record() write
// the record, in this process and in a paused child. The other writes records by hand, valid and
// damaged. After each test the fixture checks that no instance.lock has appeared.
std::string Record(long long pid, long long started)
{
    return R"({"pid":)" + std::to_string(pid) + R"(,"started":)" + std::to_string(started) + "}";
}

long long StartedTicks(int pid)
{
    return Orvane::Core::UtcTicks(Orvane::Platform::Processes::StartTime(pid));
}

class AutoPrintCommandRunningTest : public testing::Test {
protected:
    void TearDown() override
    {
        // The probe only reads: it must never have made the lock file.
        EXPECT_FALSE(std::filesystem::exists(profile.Path("instance.lock")));
    }

    const TempFolder profile {
        Tamsel::Paths::At("runtime/profile"), {Tamsel::Paths::At("runtime"), Tamsel::Paths::At("")}};
};

TEST_F(AutoPrintCommandRunningTest, TheRecordOfALivingCopyMeansRunning)
{
    // The profile has no record yet, which also means not running.
    EXPECT_FALSE(AutoPrintCommand::Running());
    Tamsel::HungCopy::Record();
    EXPECT_TRUE(AutoPrintCommand::Running());

    // Another process's record, while it lives and after it has ended.
    ChildProcess::Paused copy([](const std::function<void()>& pause) {
        Tamsel::HungCopy::Record();
        pause();
    });
    ASSERT_TRUE(copy.WaitUntilReached());
    // The child's pid in the file proves its record replaced this process's own; otherwise the
    // next check would pass on the test's own record.
    EXPECT_NE(TempFolder::Read(profile.Path("instance.json")).find(std::to_string(copy.Id())), std::string::npos);
    EXPECT_TRUE(AutoPrintCommand::Running());
    EXPECT_EQ(copy.Kill(), ChildProcess::Killed);
    EXPECT_FALSE(AutoPrintCommand::Running());
}

TEST_F(AutoPrintCommandRunningTest, ADamagedRecordAnotherStartOrADeadProcessMeansNotRunning)
{
    // The hand-written rows borrow this test process, so a row differs from a true record only in
    // the part it tests.
    const long long started = StartedTicks(getpid());
    const pid_t ended = ChildProcess::Start([] {});
    ASSERT_EQ(ChildProcess::Outcome(ended), ChildProcess::Succeeded);
    // A start 9'000'000 ticks off still matches, 20'000'000 off in either direction does not. The
    // pid 4'294'967'296 + getpid() would become this process's own pid if cut to 32 bits, so it
    // must be refused before any narrowing. The last row is a true record with 1024 spaces after
    // it.
    const struct {
        std::string record;
        bool running;
    } rows[] = {
        {Record(getpid(), started), true},
        // Within the second the hung-copy lookup allows for clock adjustments.
        {Record(getpid(), started + 9'000'000), true},
        {Record(getpid(), started - 20'000'000), false},
        {Record(getpid(), started + 20'000'000), false},
        {Record(ended, started), false},
        {Record(0, started), false},
        {Record(-1, started), false},
        {Record(4'294'967'296LL + getpid(), started), false},
        {R"({"pid":)" + std::to_string(getpid()) + "}", false},
        {R"({"pid":")" + std::to_string(getpid()) + R"(","started":)" + std::to_string(started) + "}", false},
        {R"({"pid":)" + std::to_string(getpid()) + R"(,"started":-9223372036854775808})", false},
        {"{", false},
        {"[]", false},
        {"", false},
        {Record(getpid(), started) + std::string(1024, ' '), false},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE("row " + std::to_string(i) + ": " + rows[i].record.substr(0, 80));
        profile.Write("instance.json", rows[i].record);
        EXPECT_EQ(AutoPrintCommand::Running(), rows[i].running);
    }
}

}
