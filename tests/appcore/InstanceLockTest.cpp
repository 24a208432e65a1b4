// The instance lock between running copies and the running copy's record.
#include "appcore/host/start/InstanceLock.h"

#include "appcore/host/start/HungCopy.h"
#include "appcore/host/start/ProgramStart.h"
#include "core/json/Json.h"
#include "core/json/StrictJson.h"
#include "core/measures/UtcTicks.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "platform/processes/Processes.h"
#include "support/ChildProcess.h"
#include "support/Failures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <stdexcept>

#include <unistd.h>

namespace {

namespace ChildProcess = TestSupport::ChildProcess;
using namespace std::chrono;

// Gives each test its own profile folder, where the lock file and the running copy's record are
// looked for, and a way to try the lock from another process. GoogleTest builds a new fixture for
// every test, so no lock file or record is carried from one test to the next.
class InstanceLockTest : public testing::Test {
protected:
    // The lock itself is only ever taken in children: once this process held it, it would keep it.
    static int TakeInChild()
    {
        // A false from Take is turned into an exception, since the child can report back only
        // through how it ended: Succeeded means it got the lock, Failed that it did not.
        return ChildProcess::Run([] {
            if (!Tamsel::InstanceLock::Take()) {
                throw std::runtime_error("held");
            }
        });
    }

    const TempFolder profile {
        Tamsel::Paths::At("runtime/profile"), {Tamsel::Paths::At("runtime"), Tamsel::Paths::At("")}};
};

TEST_F(InstanceLockTest, ASecondCopyFindsTheLockHeldAndRecordsAlreadyRunning)
{
    EXPECT_EQ(TakeInChild(), ChildProcess::Succeeded);
    // Released with its holder: the next copy takes it.
    EXPECT_EQ(TakeInChild(), ChildProcess::Succeeded);

    // This child takes the lock and then waits inside pause(), so the lock stays held while the
    // parent makes its own attempts.
    ChildProcess::Paused first([](const std::function<void()>& pause) {
        if (!Tamsel::InstanceLock::Take()) {
            throw std::runtime_error("held");
        }
        pause();
    });
    // Without this wait the next attempt could run before the child has the lock and succeed by
    // chance.
    ASSERT_TRUE(first.WaitUntilReached());
    EXPECT_EQ(TakeInChild(), ChildProcess::Failed);

    Tamsel::StartupSteps steps;
    steps.moveCustomerData = [] {};
    // The real lock among stubbed steps. The child is still paused, so this process is refused the
    // lock when Run tries it, and the two steps after it report a failure if they are reached.
    steps.takeInstanceLock = Tamsel::InstanceLock::Take;
    steps.recordRunningCopy = [] { ADD_FAILURE() << "recorded without the lock"; };
    steps.startTidy = [] { ADD_FAILURE() << "tidied without the lock"; };
    Tamsel::ProgramHooks hooks;
    std::string failure;
    Tamsel::ProgramArguments kept;
    hooks.runUi = [&](const Tamsel::StartupOutcome& outcome, const Tamsel::ProgramArguments&) {
        // The refusal arrives as a stored exception in the outcome, and the UI hook is still run
        // with it. Rethrowing it gives the code and the field, joined by a bar; the field is empty
        // here, hence "ALREADY_RUNNING|".
        failure = TestSupport::CodeAndFieldOf([&] { std::rethrow_exception(outcome.failure); });
        kept = outcome.hungCopyArguments;
        return 0;
    };
    const Tamsel::ProgramArguments arguments {"/tmp/a.ov", "/tmp/b.ovsheet"};
    Tamsel::ProgramStart(hooks, steps).Run(arguments);
    EXPECT_EQ(failure, "ALREADY_RUNNING|");
    // The outcome carries the second copy's arguments unchanged and in order, both documents
    // included.
    EXPECT_EQ(kept, arguments);
    // Finish lets the paused child run to its end. It has to come after Run, because ending the
    // child would free the lock.
    EXPECT_EQ(first.Finish(), ChildProcess::Succeeded);
}

TEST_F(InstanceLockTest, ALinkInPlaceOfTheLockFileIsRefused)
{
    const TempFolder elsewhere;
    // The link leads to a real, empty file in another folder, so the refusal comes from the link
    // itself and not from a missing target.
    profile.Link("instance.lock", elsewhere.Write("target", ""));
    EXPECT_EQ(TestSupport::CodeOf([] { Tamsel::InstanceLock::Take(); }), "SYMLINK_REFUSED");
}

// EWOULDBLOCK and EAGAIN are the same number on Linux, but POSIX lets them differ, so both are
// tried. A denied or missing lock file must not be reported as a second running copy.
TEST_F(InstanceLockTest, OnlyABlockedLockMeansAnotherHolder)
{
    const auto failure = [](int code) { return Orvane::Platform::IoError::FromErrno(code, "lock", "instance.lock"); };
    EXPECT_TRUE(Tamsel::InstanceLock::HeldByAnother(failure(EWOULDBLOCK)));
    EXPECT_TRUE(Tamsel::InstanceLock::HeldByAnother(failure(EAGAIN)));
    EXPECT_FALSE(Tamsel::InstanceLock::HeldByAnother(failure(EACCES)));
    EXPECT_FALSE(Tamsel::InstanceLock::HeldByAnother(failure(ENOENT)));
}

TEST_F(InstanceLockTest, TheRecordNamesThisProcessAndItsStartInTicks)
{
    Tamsel::HungCopy::Record();
    const std::string text = TempFolder::Read(profile.Path("instance.json"));
    // The whole text must match: two whole numbers, pid first, with no spaces and no line feed at
    // the end.
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(\{"pid":[0-9]+,"started":[0-9]+\})"))) << text;
    const Orvane::Core::Json record = Orvane::Core::StrictJson::ParseComposition(text);
    EXPECT_EQ(record["pid"].get<int>(), getpid());
    const auto started = record["started"].get<std::int64_t>();
    EXPECT_EQ(started, Orvane::Core::UtcTicks(Orvane::Platform::Processes::StartTime(getpid())));
    // The equality above can't show a mistake in StartTime itself, as both sides use it. These
    // bounds catch a wrong unit or epoch: the start may lie at most two seconds ahead of now and
    // one hour back, so the test process must be younger than an hour.
    EXPECT_LE(started, Orvane::Core::UtcTicks(system_clock::now() + 2s));
    EXPECT_GE(started, Orvane::Core::UtcTicks(system_clock::now() - hours(1)));
}

}
