// The retry rule of the replacing rename, with a rename that fails on purpose and no real waiting.
#include "documents/paths/ReplaceRetries.h"

#include "support/TempFolder.h"

#include "platform/IoError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

using Orvane::Platform::IoError;
namespace ReplaceRetries = Tamsel::ReplaceRetries;

namespace {

// Drives the retry loop with callbacks that count calls and record waits, so no file is renamed
// and no time passes. RunFailing fills an Attempts for failures given by an errno value; tests
// that need another kind of exception pass their own callbacks. Together they show that a busy
// target is tried up to six times, while other failures reach the caller at once.
struct Attempts {
    int beforeReplace = 0;
    int renames = 0;
    std::vector<int> waitsMs;
};

// A rename that fails with `errnoValue` for the first `failures` calls, then succeeds.
void RunFailing(const std::string& source, int failures, int errnoValue, Attempts& attempts)
{
    ReplaceRetries::Run(source, source + ".target", [&] { ++attempts.beforeReplace; },
        [&](const std::string&, const std::string& target) {
            // Counting before comparing makes calls 1 to `failures` throw: with 3, the fourth call
            // succeeds.
            if (++attempts.renames <= failures) {
                throw IoError::FromErrno(errnoValue, "rename", target);
            }
        },
        [&](std::chrono::milliseconds wait) { attempts.waitsMs.push_back(static_cast<int>(wait.count())); });
}

}

// The wait grows by 100 ms with each failed attempt. beforeReplace runs again ahead of each
// rename, so it also covers the attempt that succeeds.
TEST(ReplaceRetries, ABusyTargetIsRetriedWithGrowingWaits)
{
    TempFolder folder;
    const std::string source = folder.Write("source", "x");
    Attempts attempts;
    RunFailing(source, 3, EBUSY, attempts);
    EXPECT_EQ(attempts.renames, 4);
    EXPECT_EQ(attempts.beforeReplace, 4);
    EXPECT_EQ(attempts.waitsMs, (std::vector<int>{100, 200, 300}));
}

TEST(ReplaceRetries, GivesUpAfterSixAttempts)
{
    TempFolder folder;
    const std::string source = folder.Write("source", "x");
    Attempts attempts;
    try {
        // A hundred failures outlast the six attempts. There are five waits, 1500 ms in all,
        // because the sixth failure is passed on without another wait.
        RunFailing(source, 100, ETXTBSY, attempts);
        FAIL() << "no failure reached the caller";
    } catch (const IoError& failure) {
        EXPECT_EQ(failure.Code(), std::errc::text_file_busy);
    }
    EXPECT_EQ(attempts.renames, 6);
    EXPECT_EQ(attempts.waitsMs, (std::vector<int>{100, 200, 300, 400, 500}));
}

TEST(ReplaceRetries, OtherFailuresAndAMissingSourceAreNotRetried)
{
    TempFolder folder;
    const std::string source = folder.Write("source", "x");
    for (const int errnoValue : {EACCES, EPERM, EISDIR, EIO}) {
        SCOPED_TRACE(errnoValue);
        Attempts attempts;
        // One failure is enough: a retry would succeed and nothing would be thrown.
        EXPECT_THROW(RunFailing(source, 1, errnoValue, attempts), IoError);
        EXPECT_EQ(attempts.renames, 1);
        EXPECT_TRUE(attempts.waitsMs.empty());
    }
    Attempts gone;
    // EBUSY is retried for a source that exists, so the single attempt here is due to the missing
    // source.
    EXPECT_THROW(RunFailing(folder.Path("gone"), 1, EBUSY, gone), IoError);
    EXPECT_EQ(gone.renames, 1);

    Attempts other;
    // The empty beforeReplace is simply skipped, as the one counted rename shows.
    EXPECT_THROW(ReplaceRetries::Run(source, source + ".target", {},
                     [&](const std::string&, const std::string&) {
                         ++other.renames;
                         throw std::runtime_error("not an input/output error");
                     },
                     [](std::chrono::milliseconds) {}),
        std::runtime_error);
    EXPECT_EQ(other.renames, 1);
}

TEST(ReplaceRetries, AFailingBeforeReplaceStopsAtOnce)
{
    TempFolder folder;
    const std::string source = folder.Write("source", "x");
    int renames = 0;
    // The exception comes through with its own type, ahead of the first rename, so a refusal
    // leaves the target as it was.
    EXPECT_THROW(ReplaceRetries::Run(source, source + ".target", [] { throw std::logic_error("refused"); },
                     [&](const std::string&, const std::string&) { ++renames; }, [](std::chrono::milliseconds) {}),
        std::logic_error);
    EXPECT_EQ(renames, 0);
}
