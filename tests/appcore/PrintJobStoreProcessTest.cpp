// Print runs between processes: one run held by two copies, and a copy killed at each step of a
// save, which leaves the old run file or the new one, never a part.
#include "PrintRunTestSupport.h"

#include "appcore/runs/PrintJobStore.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "support/AtomicKill.h"
#include "support/ChildProcess.h"
#include "support/Failures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace PrintRunTests;
using Tamsel::PrintJobStore;
using TestSupport::ChildProcess::Paused;

// The test compares the whole message, so a change of wording in the lock's error has to be made
// here as well.
const std::string BusyText = "Ziver Quorin уже открыта. Продолжите работу в открытом окне программы."
                             " Закройте её или подождите и повторите.";

// Counts the names that Paths::StagingName recognises. The folder must already exist, since
// directory_iterator throws on a missing one.
std::size_t StagingFiles(const std::string& folder)
{
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        count += Tamsel::Paths::StagingName(entry.path().filename().string()) ? 1 : 0;
    }
    return count;
}

}

TEST(PrintJobStoreProcesses, ARunHeldByAnotherCopyIsRefusedWithTheBusyText)
{
    TempFolder folder;
    CountedWaiting waiting;
    const PrintJobStore store(folder.Path("print-jobs"), waiting.Waiting());
    // The lock is taken in a child process, so the store object in this process has no record of
    // it. The child keeps the lock for as long as it sits in pause().
    Paused holder([&](const std::function<void()>& pause) {
        store.Hold("run1");
        pause();
    });
    // Without this wait the parent could reach Hold first and take the lock itself.
    ASSERT_TRUE(holder.WaitUntilReached());
    EXPECT_EQ(TestSupport::MessageOf<Tamsel::InvalidDataError>([&] { store.Hold("run1"); }), BusyText);
    // 300 sleeps over 15 s come to 50 ms between tries.
    EXPECT_EQ(waiting.sleeps, 300) << "after the lock's 15 s of retries";
    EXPECT_TRUE(Tamsel::CrossProcessLock::HeldElsewhere(store.LockOf("run1"))) << "nothing held here";
    EXPECT_EQ(holder.Finish(), TestSupport::ChildProcess::Succeeded);

    // Only works after Finish has ended the child. The store that was refused above must be able
    // to take the same lock now.
    store.Hold("run1");
    EXPECT_TRUE(Orvane::Platform::LockFile::HeldByAnother(store.LockOf("run1"))) << "held once the other copy let go";
    store.Drop("run1");
    EXPECT_FALSE(Orvane::Platform::LockFile::HeldByAnother(store.LockOf("run1"))) << "dropped for good";
}

TEST(PrintJobStoreProcesses, ACopyKilledDuringASaveLeavesTheOldRunOrTheNewOne)
{
    for (const TestSupport::AtomicKillStep& row : TestSupport::AtomicKillSteps) {
        SCOPED_TRACE(row.Name);
        // A fresh folder for each step keeps the leftovers of one kill from hiding or causing a
        // failure in the next.
        TempFolder folder;
        const PrintJobStore store(folder.Path("print-jobs"));
        PrintJob run = StoppedRun(5, 1);
        store.Save(run);
        const std::string oldFile = TempFolder::Read(store.FileOf(run.Id));

        PrintJob next = run;
        next.Sent = 3;
        ASSERT_EQ(TestSupport::KilledAt(row.Name, [&] { store.Save(next); }), TestSupport::ChildProcess::Killed);

        const auto loaded = store.Load();
        ASSERT_EQ(loaded.runs.size(), 1u);
        EXPECT_TRUE(loaded.problems.empty());
        // The old run had 1 label sent and the new one 3, so Sent alone tells which of the two
        // files survived.
        EXPECT_EQ(loaded.runs[0].Sent, row.NewInPlace ? 3 : 1);
        if (!row.NewInPlace) {
            EXPECT_EQ(TempFolder::Read(store.FileOf(run.Id)), oldFile);
        }
        // The next save is not disturbed by what the killed one left.
        store.Save(next);
        EXPECT_EQ(store.Load().runs.at(0).Sent, 3);
        // The killed save may leave one staging file behind; a second would mean that a completed
        // save left its own there too.
        EXPECT_LE(StagingFiles(folder.Path("print-jobs")), 1u);
    }
}
