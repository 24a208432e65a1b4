// A process's id and start time, as another copy of the program reads them.
#include "platform/processes/Processes.h"

#include "platform/IoError.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>

#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using std::chrono::system_clock;

TEST(Processes, TheStartTimeIsWhenTheProcessStartedAndTheSameAtEveryAsk)
{
    EXPECT_EQ(Orvane::Platform::Processes::CurrentId(), getpid());
    EXPECT_EQ(Orvane::Platform::Processes::StartTime(getpid()), Orvane::Platform::Processes::StartTime(getpid()));
    EXPECT_LE(Orvane::Platform::Processes::StartTime(getpid()), system_clock::now());

    const auto before = system_clock::now();
    TestSupport::ChildProcess::Paused child([](const std::function<void()>& pause) { pause(); });
    ASSERT_TRUE(child.WaitUntilReached());
    const auto after = system_clock::now();
    // The boot time is kept in whole seconds and the start in clock ticks: it may read up to a
    // second and a tick early; a little late for the clock's own adjustments since boot.
    const auto started = Orvane::Platform::Processes::StartTime(child.Id());
    EXPECT_GE(started, before - 2s);
    EXPECT_LE(started, after + 2s);
    child.Finish();
}

TEST(Processes, AProcessThatDoesNotExistIsAFileError)
{
    // Above the kernel's largest process id (2^22).
    EXPECT_THROW(Orvane::Platform::Processes::StartTime(1 << 30), Orvane::Platform::IoError);
}

}
