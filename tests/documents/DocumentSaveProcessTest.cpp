// Saving a document across processes: a second running copy is turned away while the first holds
// the lease, and a copy killed at any step of a save loses nothing and blocks no later save.
#include "documents/publication/DocumentPublication.h"

#include "SaveTestSupport.h"
#include "StoreChildProcess.h"
#include "support/ChildProcess.h"
#include "support/StagingFiles.h"
#include "support/TempFolder.h"

#include "platform/IoError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

namespace ChildProcess = TestSupport::ChildProcess;
using SaveTestSupport::Bytes;
using SaveTestSupport::Entries;
using SaveTestSupport::LockFolder;
using TestSupport::StagingFiles;
using Tamsel::DocumentPublication;
using Tamsel::DocumentTarget;
using Tamsel::Paths;
using Tamsel::PublicationState;

const std::string LargeOldContent(6000, 'o');
const std::string LargeNewContent(20000, 'n');

void NoStep() {}

PublicationState Save(const std::string& path, std::string_view content)
{
    const Paths::Selection selection(path, true);
    return DocumentPublication::Publish(selection, DocumentTarget::Capture(selection), Bytes(content), NoStep).State;
}

// Saves the new content in a child process that kills itself at `step`.
bool SaveKilledAt(const std::string& document, const std::string& step)
{
    return StoreChildProcess::RunKilledAt({step, "", true}, [&] { Save(document, LargeNewContent); })
        == StoreChildProcess::Killed;
}

// A child process that holds the document's lease until told to go or killed.
class LeaseHolder {
public:
    explicit LeaseHolder(const std::string& document)
        : child_([&](const std::function<void()>& pause) {
            const auto lease = DocumentPublication::Acquire(Paths::Selection(document, true));
            pause();
        })
    {
        held_ = child_.WaitUntilReached();
    }

    bool Held() const { return held_; }

    // Lets the child release the lease and end; true when it ended normally.
    bool Release() { return child_.Finish() == ChildProcess::Succeeded; }

    bool Kill() { return child_.Kill() == ChildProcess::Killed; }

private:
    ChildProcess::Paused child_;
    bool held_ = false;
};

}

TEST(DocumentSaveProcess, ASecondCopyIsTurnedAwayWhileTheFirstHoldsTheLease)
{
    TempFolder folder;
    const std::string document = folder.Write("label.ov", LargeOldContent);
    const std::string neighbour = folder.Write("neighbour.ov", LargeOldContent);

    LeaseHolder other(document);
    ASSERT_TRUE(other.Held());
    try {
        Save(document, LargeNewContent);
        ADD_FAILURE() << "saved while another copy held the lease";
    } catch (const Orvane::Platform::IoError& failure) {
        EXPECT_STREQ(failure.what(),
            "Файл сейчас записывает другая копия программы. Повторите позже или выберите «Сохранить как».");
    }
    EXPECT_EQ(TempFolder::Read(document), LargeOldContent);
    EXPECT_EQ(StagingFiles(folder.Path()), 0u);
    EXPECT_EQ(Save(neighbour, LargeNewContent), PublicationState::Published);

    ASSERT_TRUE(other.Release());
    EXPECT_EQ(Save(document, LargeNewContent), PublicationState::Published);
    EXPECT_TRUE(Entries(LockFolder(folder.Path())).empty());
}

TEST(DocumentSaveProcess, ALeaseDiesWithItsHolder)
{
    TempFolder folder;
    const std::string document = folder.Write("label.ov", LargeOldContent);
    LeaseHolder other(document);
    ASSERT_TRUE(other.Held());
    ASSERT_TRUE(other.Kill());
    // The killed holder could not remove its lock file; the next save takes it over and removes it.
    EXPECT_EQ(Entries(LockFolder(folder.Path())).size(), 1u);
    EXPECT_EQ(Save(document, LargeNewContent), PublicationState::Published);
    EXPECT_EQ(TempFolder::Read(document), LargeNewContent);
    EXPECT_TRUE(Entries(LockFolder(folder.Path())).empty());
}

TEST(DocumentSaveProcess, AKilledSaveLeavesTheWholeOldOrNewDocumentAndTheNextSaveWorks)
{
    struct Row {
        const char* step;
        bool newInPlace;
        bool temporaryLeft;
    };
    const Row rows[] = {
        {"document.lease", false, false},
        {"document.leased", false, false},
        {"document.temp-create", false, false},
        {"document.temp-write", false, true},
        {"document.temp-flush", false, true},
        {"document.final-read", false, true},
        {"document.pre-replace", false, true},
        {"document.published", true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.step);
        TempFolder folder;
        const std::string document = folder.Write("label.ov", LargeOldContent);
        ASSERT_TRUE(SaveKilledAt(document, row.step));
        EXPECT_EQ(TempFolder::Read(document), row.newInPlace ? LargeNewContent : LargeOldContent);
        // A killed writer cannot clean up; its leftover carries the name that is recognised later.
        EXPECT_EQ(StagingFiles(folder.Path()), row.temporaryLeft ? 1u : 0u);

        const std::string next = "next";
        EXPECT_EQ(Save(document, next), PublicationState::Published);
        EXPECT_EQ(TempFolder::Read(document), next);
        EXPECT_TRUE(Entries(LockFolder(folder.Path())).empty());
    }
}
