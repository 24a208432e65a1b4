// A code file's refresh against another copy of the program: it takes the loaded-file list's lock
// before the store's, so it holds neither while it waits for the list, and holds the list while
// it waits for the store; two copies can never each hold the lock the other waits for.
#include "CodeStoreTestSupport.h"
#include "PrintRunTestSupport.h"

#include "appcore/codes/CrossProcessLock.h"
#include "appcore/codes/store/HonestFiles.h"
#include "core/services/TamselError.h"
#include "platform/files/LockFile.h"
#include "support/ChildProcess.h"
#include "support/Failures.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using CodeStoreTests::StoreCodeText;
using Orvane::Platform::LockFile;
using PrintRunTests::CountedWaiting;
using Tamsel::CrossProcessLock;
using Tamsel::HonestFiles;
using TestSupport::ChildProcess::Paused;

constexpr const char* LockOrderOrganisation = "7707083893";
const std::string LockOrderBusy =
    "Ziver Quorin уже открыта. Продолжите работу в открытом окне программы. Закройте её или подождите и повторите.";

// A store with the file "a" of codes 1 and 2 loaded; its waits are counted, never slept.
struct LockOrderStore {
    CountedWaiting waiting;
    CodeStoreTests::StoreFixture fixture;
    Tamsel::HonestCodeStore::Services services {
        fixture.vault, fixture.rules, nullptr, [] { return std::string("PC-1"); }, waiting.Waiting()};
    Tamsel::HonestCodeStore store {fixture.store.Path(), services};

    LockOrderStore()
    {
        store.SelectOrganisation(LockOrderOrganisation);
        Tamsel::HonestFile file;
        file.Id = "a";
        file.Name = "a.txt";
        file.Organisation = LockOrderOrganisation;
        file.Source = "/old/a.txt";
        Tamsel::HonestCodeStore::ImportOptions options;
        options.File = file;
        store.Import(file.Name, std::vector<std::string> {StoreCodeText(1), StoreCodeText(2)}, options);
    }

    std::string ListLock() const { return store.LegacyListPath() + ".lock"; }
    std::string StoreLock() const { return store.Path() + ".lock"; }

    HonestFiles::Refreshed Refresh() const
    {
        const std::vector<std::string> lines {StoreCodeText(2), StoreCodeText(3)};
        return HonestFiles::Refresh({.FileId = "a", .Path = "/new/a.txt", .Lines = lines}, store);
    }
};

// A child that takes the lock and keeps it until it is let go.
Paused::Action HoldingLock(const std::string& path)
{
    return [path](const std::function<void()>& pause) {
        const auto held = CrossProcessLock::Take(path, "занято");
        pause();
    };
}

}

TEST(CodeFileRefreshLocks, WaitingForTheStoreTheRefreshAlreadyHoldsTheList)
{
    LockOrderStore codes;
    std::optional<Paused> holder;
    holder.emplace(HoldingLock(codes.StoreLock()));
    ASSERT_TRUE(holder->WaitUntilReached());
    bool listHeldWhileWaiting = true;
    codes.waiting.onSleep = [&](int sleeps) {
        // Any open description of the list's lock file here is the refresh's own hold.
        listHeldWhileWaiting = listHeldWhileWaiting && LockFile::HeldByAnother(codes.ListLock());
        if (sleeps == 20) {
            EXPECT_EQ(holder->Finish(), TestSupport::ChildProcess::Succeeded);
        }
    };
    const HonestFiles::Refreshed refreshed = codes.Refresh();
    EXPECT_EQ(codes.waiting.sleeps, 20) << "waited for the other copy's store lock";
    EXPECT_TRUE(listHeldWhileWaiting);
    EXPECT_EQ(refreshed.Accepted, 1) << "code 3 is new, code 2 known";
    EXPECT_EQ(refreshed.Removed, 1) << "code 1 went, being free";
    EXPECT_FALSE(LockFile::HeldByAnother(codes.ListLock())) << "both holds given back";
    EXPECT_FALSE(LockFile::HeldByAnother(codes.StoreLock()));
}

TEST(CodeFileRefreshLocks, WaitingForTheListTheRefreshHoldsNoStoreLockAndGivesUpWithTheBusyText)
{
    LockOrderStore codes;
    const std::string before = codes.fixture.FileText();
    Paused holder(HoldingLock(codes.ListLock()));
    ASSERT_TRUE(holder.WaitUntilReached());
    bool storeFreeWhileWaiting = true;
    codes.waiting.onSleep = [&](int) {
        storeFreeWhileWaiting = storeFreeWhileWaiting && !LockFile::HeldByAnother(codes.StoreLock());
    };
    EXPECT_EQ(TestSupport::MessageOf<Tamsel::InvalidDataError>([&] { codes.Refresh(); }), LockOrderBusy);
    EXPECT_EQ(codes.waiting.sleeps, 300) << "15 s of tries every 50 ms";
    EXPECT_TRUE(storeFreeWhileWaiting) << "the store's lock was taken before the list's";
    EXPECT_EQ(codes.fixture.FileText(), before) << "nothing was imported";
    EXPECT_EQ(holder.Finish(), TestSupport::ChildProcess::Succeeded);

    // Once the other copy lets go, the same refresh goes through.
    codes.waiting.sleeps = 0;
    EXPECT_EQ(codes.Refresh().Accepted, 1);
    EXPECT_EQ(codes.waiting.sleeps, 0);
}
