// Saving a document across processes: a second running copy is turned away while the first holds
// the lease, and a copy killed at any step of a save loses nothing and blocks no later save.
#include "documents/DocumentPublication.h"

#include "support/TempFolder.h"
#include "SaveTestSupport.h"

#include "platform/IoError.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using SaveTestSupport::Bytes;
using SaveTestSupport::Entries;
using SaveTestSupport::LockFolder;
using SaveTestSupport::StagingFiles;
using Tamsel::DocumentPublication;
using Tamsel::DocumentTarget;
using Tamsel::Paths;
using Tamsel::PublicationState;

const std::string OldContent(6000, 'o');
const std::string NewContent(20000, 'n');

void Nothing() {}

PublicationState Save(const std::string& path, std::string_view content)
{
    const Paths::Selection selection(path, true);
    return DocumentPublication::Publish(selection, DocumentTarget::Capture(selection), Bytes(content), Nothing).State;
}

// Waits for the child; true when it was killed by SIGKILL.
bool DiedKilled(pid_t child)
{
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Saves the new content in a child process that kills itself at `step`.
bool SaveKilledAt(const std::string& document, const std::string& step)
{
    const pid_t child = fork();
    if (child < 0) {
        return false;
    }
    if (child == 0) {
        Tamsel::PersistenceProbe::Observe([step](std::string_view at, const std::string&) {
            if (at == step) {
                raise(SIGKILL);
            }
        });
        try {
            Save(document, NewContent);
        } catch (...) {
            _exit(2);
        }
        _exit(0);
    }
    return DiedKilled(child);
}

// A child process that holds the document's lease until told to go or killed.
class LeaseHolder {
public:
    explicit LeaseHolder(const std::string& document)
    {
        if (pipe(ready_) != 0 || pipe(release_) != 0) {
            throw std::runtime_error("pipe failed");
        }
        child_ = fork();
        if (child_ < 0) {
            throw std::runtime_error("fork failed");
        }
        if (child_ == 0) {
            // Its own copy of the release pipe's writing end would keep the pipe from ever closing.
            close(release_[1]);
            close(ready_[0]);
            char signal = 0;
            try {
                const auto lease = DocumentPublication::Acquire(Paths::Selection(document, true));
                signal = 'y';
                if (write(ready_[1], &signal, 1) != 1 || read(release_[0], &signal, 1) < 0) {
                    _exit(3);
                }
            } catch (...) {
                _exit(2);
            }
            _exit(0);
        }
        close(ready_[1]);
        close(release_[0]);
        char signal = 0;
        held_ = read(ready_[0], &signal, 1) == 1 && signal == 'y';
    }
    LeaseHolder(const LeaseHolder&) = delete;
    LeaseHolder& operator=(const LeaseHolder&) = delete;
    ~LeaseHolder()
    {
        close(release_[1]);
        close(ready_[0]);
        if (child_ > 0) {
            waitpid(child_, nullptr, 0);
        }
    }

    bool Held() const { return held_; }

    // Lets the child release the lease and end; true when it ended normally.
    bool Release()
    {
        close(release_[1]);
        release_[1] = -1;
        int status = 0;
        waitpid(child_, &status, 0);
        child_ = -1;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    bool Kill()
    {
        kill(child_, SIGKILL);
        const bool killed = DiedKilled(child_);
        child_ = -1;
        return killed;
    }

private:
    int ready_[2] = {-1, -1};
    int release_[2] = {-1, -1};
    pid_t child_ = -1;
    bool held_ = false;
};

}

TEST(DocumentSaveProcess, ASecondCopyIsTurnedAwayWhileTheFirstHoldsTheLease)
{
    TempFolder folder;
    const std::string document = folder.Write("label.ov", OldContent);
    const std::string neighbour = folder.Write("neighbour.ov", OldContent);

    LeaseHolder other(document);
    ASSERT_TRUE(other.Held());
    try {
        Save(document, NewContent);
        ADD_FAILURE() << "saved while another copy held the lease";
    } catch (const Orvane::Platform::IoError& failure) {
        EXPECT_STREQ(failure.what(),
            "Файл сейчас записывает другая копия программы. Повторите позже или выберите «Сохранить как».");
    }
    EXPECT_EQ(TempFolder::Read(document), OldContent);
    EXPECT_EQ(StagingFiles(folder.Path()), 0u);
    EXPECT_EQ(Save(neighbour, NewContent), PublicationState::Published);

    ASSERT_TRUE(other.Release());
    EXPECT_EQ(Save(document, NewContent), PublicationState::Published);
    EXPECT_TRUE(Entries(LockFolder(folder.Path())).empty());
}

TEST(DocumentSaveProcess, ALeaseDiesWithItsHolder)
{
    TempFolder folder;
    const std::string document = folder.Write("label.ov", OldContent);
    LeaseHolder other(document);
    ASSERT_TRUE(other.Held());
    ASSERT_TRUE(other.Kill());
    // The killed holder could not remove its lock file; the next save takes it over and removes it.
    EXPECT_EQ(Entries(LockFolder(folder.Path())).size(), 1u);
    EXPECT_EQ(Save(document, NewContent), PublicationState::Published);
    EXPECT_EQ(TempFolder::Read(document), NewContent);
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
        const std::string document = folder.Write("label.ov", OldContent);
        ASSERT_TRUE(SaveKilledAt(document, row.step));
        EXPECT_EQ(TempFolder::Read(document), row.newInPlace ? NewContent : OldContent);
        // A killed writer cannot clean up; its leftover carries the name that is recognised later.
        EXPECT_EQ(StagingFiles(folder.Path()), row.temporaryLeft ? 1u : 0u);

        const std::string next = "next";
        EXPECT_EQ(Save(document, next), PublicationState::Published);
        EXPECT_EQ(TempFolder::Read(document), next);
        EXPECT_TRUE(Entries(LockFolder(folder.Path())).empty());
    }
}
