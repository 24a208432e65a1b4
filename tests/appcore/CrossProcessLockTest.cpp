// The cross-process lock: counted holds inside one process, another process that holds it, the
// 15 s of retries on a clock that only moves when the lock sleeps, and the paths it refuses.
#include "PrintRunTestSupport.h"

#include "appcore/codes/CrossProcessLock.h"
#include "core/services/TamselError.h"
#include "platform/files/LockFile.h"
#include "support/ChildProcess.h"
#include "support/Failures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

using Orvane::Platform::LockFile;
using PrintRunTests::CountedWaiting;
using Tamsel::CrossProcessLock;
using TestSupport::CodeAndFieldOf;
using TestSupport::MessageOf;
using TestSupport::ChildProcess::Paused;

const std::string Message = "Ziver Quorin уже открыта. Продолжите работу в открытом окне программы.";
// On a timeout the lock adds this advice to the caller's own message, so the tests compare the
// whole text.
const std::string Busy = Message + " Закройте её или подождите и повторите.";

// Whether any open file description holds the lock: a fresh one of ours would be refused.
bool LockFileOpen(const std::string& path)
{
    return LockFile::HeldByAnother(path);
}

// What a child runs to take the lock and keep it until it is let go.
Paused::Action Holding(const std::string& path)
{
    // The path is captured by copy because the action runs after this function has returned.
    return [path](const std::function<void()>& pause) {
        // The handle needs a name: a temporary would be destroyed, and the lock released, before
        // the pause begins.
        const auto held = CrossProcessLock::Take(path, Message);
        pause();
    };
}

}

TEST(CrossProcessLock, HoldsInOneProcessAreCountedAndEachHandleReleasesOnce)
{
    TempFolder folder;
    const std::string path = folder.Path("store.json.lock");
    auto first = CrossProcessLock::Take(path, Message);
    // The same path taken again in the same process succeeds at once and raises the count instead
    // of waiting.
    auto second = CrossProcessLock::Take(path, Message);
    EXPECT_TRUE(LockFileOpen(path));

    first.Dispose();
    EXPECT_TRUE(LockFileOpen(path)) << "the other hold keeps the file open";
    // If a repeated release lowered the count again, it would take away the hold that belongs to
    // the second handle.
    first.Dispose();
    EXPECT_TRUE(LockFileOpen(path)) << "a second release of one handle gives nothing back";
    second.Dispose();
    EXPECT_FALSE(LockFileOpen(path));
    second.Dispose();
    EXPECT_FALSE(LockFileOpen(path));
    EXPECT_TRUE(TempFolder::Read(path).empty()) << "the lock file is never written";
    EXPECT_TRUE(std::filesystem::exists(path)) << "nor deleted";
}

TEST(CrossProcessLock, HeldElsewhereOnlyWhileAnotherProcessHoldsTheFile)
{
    TempFolder folder;
    const std::string path = folder.Path("store.json.lock");
    EXPECT_FALSE(CrossProcessLock::HeldElsewhere(path)) << "missing";
    EXPECT_FALSE(std::filesystem::exists(path)) << "the probe creates nothing";
    folder.Write("store.json.lock", "");
    EXPECT_FALSE(CrossProcessLock::HeldElsewhere(path)) << "held by nobody";
    {
        // A hold of this process's own must not be reported as someone else's, even though the
        // file is in use.
        const auto held = CrossProcessLock::Take(path, Message);
        EXPECT_FALSE(CrossProcessLock::HeldElsewhere(path)) << "held by this process";
    }
    // The holder has to be a real child process, since holds inside this one are told apart by the
    // check above.
    Paused holder(Holding(path));
    // Without this wait the probe could run before the child has taken the lock and find it free.
    ASSERT_TRUE(holder.WaitUntilReached());
    EXPECT_TRUE(CrossProcessLock::HeldElsewhere(path));
    EXPECT_EQ(holder.Finish(), TestSupport::ChildProcess::Succeeded);
    EXPECT_FALSE(CrossProcessLock::HeldElsewhere(path)) << "the holder's end released it";
}

TEST(CrossProcessLock, AnotherHolderIsWaitedForFifteenSecondsThenRefusedWithTheBusyText)
{
    TempFolder folder;
    const std::string path = folder.Path("store.json.lock");
    Paused holder(Holding(path));
    ASSERT_TRUE(holder.WaitUntilReached());

    CountedWaiting waiting;
    EXPECT_EQ(MessageOf<Tamsel::InvalidDataError>([&] { CrossProcessLock::Take(path, Message, waiting.Waiting()); }), Busy);
    // One try at 0 ms and every 50 ms after, the last at 15 000 ms: 300 sleeps between them.
    EXPECT_EQ(waiting.sleeps, 300);
    // The probe answers false for a path this process holds, so a true answer also shows that the
    // refused attempt left no count behind.
    EXPECT_TRUE(CrossProcessLock::HeldElsewhere(path)) << "nothing was recorded for the refused take";
    EXPECT_EQ(holder.Finish(), TestSupport::ChildProcess::Succeeded);
}

TEST(CrossProcessLock, AHolderThatLetsGoAfterThreeSecondsIsFollowedAtTheNextTry)
{
    TempFolder folder;
    const std::string path = folder.Path("store.json.lock");
    std::optional<Paused> holder;
    holder.emplace(Holding(path));
    ASSERT_TRUE(holder->WaitUntilReached());

    CountedWaiting waiting;
    // Sleeps are 50 ms each, so the sixtieth ends at 3 000 ms. The child is ended inside that
    // sleep, which makes the moment of release exact without any real waiting.
    waiting.onSleep = [&](int sleeps) {
        if (sleeps == 60) { // 3 s
            EXPECT_EQ(holder->Finish(), TestSupport::ChildProcess::Succeeded);
        }
    };
    const auto held = CrossProcessLock::Take(path, Message, waiting.Waiting());
    // A sixty-first sleep would mean that the try right after the release was missed.
    EXPECT_EQ(waiting.sleeps, 60) << "taken at the first try after the holder's end";
    EXPECT_TRUE(LockFileOpen(path));
}

TEST(CrossProcessLock, OneFileNamedInTwoWaysIsTwoLocksThatWaitOnEachOther)
{
    TempFolder folder;
    folder.Folder("profile");
    const std::string path = folder.Path("profile/store.json.lock");
    const auto held = CrossProcessLock::Take(path, Message);
    CountedWaiting waiting;
    // The extra "./" names the same file with a different text. Holds are counted by the path as
    // written, so this take is not seen as a repeat. It meets the process's own hold as if it were
    // a stranger's and runs through all 300 sleeps, so callers must spell a lock's path in one
    // way.
    const std::string samePlace = folder.Path("profile/./store.json.lock");
    EXPECT_EQ(MessageOf<Tamsel::InvalidDataError>([&] { CrossProcessLock::Take(samePlace, Message, waiting.Waiting()); }),
        Busy);
    EXPECT_EQ(waiting.sleeps, 300);
}

TEST(CrossProcessLock, AMissingFolderIsMadeAndALinkIsRefusedBeforeAnyWait)
{
    TempFolder folder;
    {
        // Both missing levels, new and inner, are created on the way to the lock file.
        const auto held = CrossProcessLock::Take(folder.Path("new/inner/store.json.lock"), Message);
        EXPECT_TRUE(LockFileOpen(folder.Path("new/inner/store.json.lock")));
    }
    folder.Folder("real");
    // The link is the parent folder, not the lock file itself, so the refusal has to cover the
    // path's folders too.
    folder.Link("linked", folder.Path("real"));
    CountedWaiting waiting;
    const std::string throughLink = folder.Path("linked/store.json.lock");
    // The part after the bar is the error's field, which is empty here.
    EXPECT_EQ(CodeAndFieldOf([&] { CrossProcessLock::Take(throughLink, Message, waiting.Waiting()); }), "SYMLINK_REFUSED|");
    // Waiting cannot cure a link, so the refusal must come before the first sleep and not after
    // fifteen seconds.
    EXPECT_EQ(waiting.sleeps, 0);
    // The refusal also has to come before the file is created, or a lock file would appear in the
    // folder behind the link.
    EXPECT_FALSE(std::filesystem::exists(folder.Path("real/store.json.lock")));
}
