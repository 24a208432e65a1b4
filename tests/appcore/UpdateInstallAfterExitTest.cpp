// After the UI loop, in this process: a signed, prepared update the user chose is unpacked and
// handed to the installer, which swaps it in once the program's process has ended; any other
// prepared update is discarded; a failed preparation leaves the marker that the next start shows;
// old archives and scripts go after a week.
#include "appcore/updates/ProgramUpdates.h"

#include "appcore/services/ProgramServices.h"
#include "appcore/updates/UpdateState.h"
#include "core/text/GuidText.h"
#include "support/ChildProcess.h"
#include "support/ScopedUmask.h"
#include "support/ScopedVariable.h"
#include "support/TempFolder.h"
#include "support/TestSigningKey.h"
#include "support/UpdateArchive.h"
#include "UpdateInstallTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Tamsel::CurrentUpdateState;
using Tamsel::ProgramUpdates;
using TestSupport::UpdateArchive::Entry;
using TestSupport::UpdateArchive::File;
using TestSupport::UpdateArchive::Zip;
using UpdateInstallTestSupport::BecomesTrueWithin;
using UpdateInstallTestSupport::Exists;
using UpdateInstallTestSupport::Identity;
using UpdateInstallTestSupport::NewVersion;
using UpdateInstallTestSupport::ReleaseEntries;
using UpdateInstallTestSupport::WriteFile;

// Drives AfterExit, ShowInstallFailure and CleanOld directly, without a feed or a download.
// Prepare writes an archive and sets the shared update state to ready, the test then sets the
// user's choice in that same state, and AfterExit either hands the update to the installer or
// discards it. The work folder holds archives and the failure marker, while unpacked updates
// appear in a staging folder beside the program folder. Tests in which the installer runs use a
// paused child as the program's process, so that the swap starts when they finish it.
class UpdateInstallAfterExitTest : public testing::Test {
protected:
    UpdateInstallAfterExitTest()
    {
        WriteFile(program + "/ziver-quorin", "#!/bin/sh\nexit 0\n");
        WriteFile(program + "/stage-identity.json", Identity(1128));
        WriteFile(program + "/Resources/ru.json", "old");
        // A default for tests that never get as far as the installer; those that do configure
        // again with a child's process id.
        Configure(0);
    }

    void Configure(int waitsFor) const
    {
        Tamsel::UpdateSetup setup;
        // The public half of the key that Prepare signs with, so an archive is accepted unless a
        // row brings another signature.
        setup.publicKey = key.PublicKey();
        setup.workFolder = work;
        setup.programRoot = program;
        setup.installerWait = 20s;
        setup.installerWaitsFor = waitsFor;
        ProgramUpdates::Configure(std::move(setup));
    }

    // The archive downloaded into the work folder and ready (state 3), signed with the test's key
    // unless another signature is given.
    void Prepare(const std::vector<unsigned char>& bytes, std::optional<std::string> signature = std::nullopt)
    {
        // A new name each time, so rows of one test don't meet an earlier archive. The "update-"
        // and ".zip" parts are also what CleanOld looks for.
        archive = work + "/update-" + Orvane::Core::GuidText::NewCompact() + ".zip";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // anything reads it.
        std::ofstream(archive, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
        Tamsel::UpdateRelease release;
        release.Version = NewVersion;
        release.Length = static_cast<std::int64_t>(bytes.size());
        release.Signature = signature ? *signature : key.Sign(bytes);
        const auto state = CurrentUpdateState();
        state->prepared = ProgramUpdates::Prepared {archive, release};
        // Prepare sets the state itself, so a test that wants another state or a choice must set
        // it after this call.
        state->state = 3;
    }

    std::vector<std::string> StagingFolders() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(root.Path())) {
            if (entry.path().filename().string().starts_with(".Ziver Quorin update-")) {
                names.push_back(entry.path().filename().string());
            }
        }
        return names;
    }

    // Nothing is left to install and the program is untouched. The marker is left to the caller,
    // because a refused choice and a failed preparation differ in exactly that.
    void ExpectDiscarded() const
    {
        EXPECT_EQ(ProgramUpdates::PreparedUpdate(), std::nullopt);
        EXPECT_FALSE(Exists(archive));
        EXPECT_EQ(StagingFolders(), std::vector<std::string>());
        EXPECT_EQ(TempFolder::Read(program + "/Resources/ru.json"), "old");
    }

    // Members are built in this order and before the constructor's body, which writes files and
    // configures the updates. The paths below derive from root, and marker from work, so they must
    // stay after them.
    const Tamsel::ProgramServices services;
    const TempFolder root;
    const TestSigningKey key;
    const std::string program = root.Path("Ziver Quorin");
    const std::string work = root.Folder("work");
    const std::string marker = work + "/install-failed";
    std::string archive;
};

TEST_F(UpdateInstallAfterExitTest, TheChosenUpdateIsInstalledOnceTheProgramHasEndedThenStarted)
{
    TestSupport::ChildProcess::Paused running([](const std::function<void()>& pause) { pause(); });
    ASSERT_TRUE(running.WaitUntilReached());
    Configure(running.Id());
    // A marker left by an earlier failure; it must be gone once this update has been handed over.
    WriteFile(work + "/install-failed", "");
    Prepare(Zip(ReleaseEntries("new")));
    // Asking for a restart is enough to have the update installed; installAtExit is not set here.
    CurrentUpdateState()->restartAfterInstall = true;

    {
        const ScopedVariable data("XDG_DATA_HOME", root.Path("data"));
        const ScopedVariable config("XDG_CONFIG_HOME", root.Path("config"));
        ProgramUpdates::AfterExit();
    }

    EXPECT_EQ(ProgramUpdates::PreparedUpdate(), std::nullopt);
    EXPECT_FALSE(Exists(archive));
    EXPECT_FALSE(Exists(marker));
    // The installer waits for the program's process and touches nothing meanwhile.
    ASSERT_EQ(StagingFolders().size(), 1U);
    EXPECT_EQ(TempFolder::Read(program + "/Resources/ru.json"), "old");

    running.Finish();
    // The started program writes this file. The staging folder is checked below without another
    // wait, so the script has to remove it before it starts the program.
    ASSERT_TRUE(BecomesTrueWithin([&] { return Exists(program + "/started"); }, 30s));
    EXPECT_EQ(TempFolder::Read(program + "/started"), program + "\n");
    EXPECT_EQ(TempFolder::Read(program + "/Resources/ru.json"), "new");
    EXPECT_EQ(StagingFolders(), std::vector<std::string>());
    EXPECT_FALSE(Exists(marker));
    EXPECT_FALSE(fs::is_empty(root.Path("data/Trash/files")));
}

// The installer waits up to two minutes: meanwhile no other user may swap what it runs or reads.
TEST_F(UpdateInstallAfterExitTest, UnderAnOpenUmaskWhatTheInstallerRunsIsTheOwnersAlone)
{
    TestSupport::ChildProcess::Paused running([](const std::function<void()>& pause) { pause(); });
    ASSERT_TRUE(running.WaitUntilReached());
    Configure(running.Id());
    Prepare(Zip(ReleaseEntries("new")));
    CurrentUpdateState()->installAtExit = true;
    {
        // With a umask of 0, files and folders made with default modes would be open to everyone,
        // so the modes checked below must be set explicitly.
        const ScopedUmask open(0);
        const ScopedVariable data("XDG_DATA_HOME", root.Path("data"));
        const ScopedVariable config("XDG_CONFIG_HOME", root.Path("config"));
        ProgramUpdates::AfterExit();
    }

    ASSERT_EQ(StagingFolders().size(), 1U);
    const std::string staging = root.Path(StagingFolders().front());
    EXPECT_EQ(UpdateInstallTestSupport::Mode(staging), fs::perms::owner_all);
    for (const char* name : {"install.sh", "release-files.txt", "rescue.desktop"}) {
        // Read and write are enough, without an execute bit, for a script that is passed to the
        // shell as an argument.
        EXPECT_EQ(UpdateInstallTestSupport::Mode(staging + "/" + name), fs::perms::owner_read | fs::perms::owner_write)
            << name;
    }

    running.Finish();
    // No restart was asked for, so the end shows in the staging folder's removal and not in a
    // "started" file.
    ASSERT_TRUE(BecomesTrueWithin([&] { return !Exists(staging); }, 30s));
    EXPECT_EQ(TempFolder::Read(program + "/Resources/ru.json"), "new");
    // The script inherited the umask; the autostart folder it made for the rescue is closed all the same.
    EXPECT_EQ(UpdateInstallTestSupport::Mode(root.Path("config/autostart")), fs::perms::owner_all);
}

TEST_F(UpdateInstallAfterExitTest, AnUpdateNotChosenOrNotReadyIsDiscardedAndNothingStarts)
{
    // The last two rows each make a choice but are not in state 3, so a choice alone must not
    // install anything.
    const struct {
        const char* name;
        int state;
        bool installAtExit;
        bool restart;
    } rows[] {
        {"ready, neither choice made", 3, false, false},
        {"the last installation failed", 6, true, false},
        {"the archive failed its check", 5, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Prepare(Zip(ReleaseEntries("new")));
        const auto state = CurrentUpdateState();
        // Overrides the 3 that Prepare has just set. Both choices are assigned as well, so none
        // carries over from the row before.
        state->state = row.state;
        state->installAtExit = row.installAtExit;
        state->restartAfterInstall = row.restart;

        ProgramUpdates::AfterExit();

        ExpectDiscarded();
        // Discarding is not a failure, so the next start has nothing to report.
        EXPECT_FALSE(Exists(marker));
    }
    // Nothing prepared: nothing to do.
    EXPECT_NO_THROW(ProgramUpdates::AfterExit());
}

TEST_F(UpdateInstallAfterExitTest, AFailedPreparationLeavesTheMarkerAndTheNextStartShowsState6)
{
    std::vector<Entry> otherRuntime = ReleaseEntries("new");
    // Replaces an entry by its position, so this depends on the order in which ReleaseEntries
    // lists them.
    otherRuntime[2] = File("Ziver Quorin/stage-identity.json",
        R"({"productId":"com.orvane.app","rid":"win-x64","build":1129,"executables":["ziver-quorin"],"files":[]})");
    std::vector<Entry> twoFolders = ReleaseEntries("new");
    for (const Entry& entry : ReleaseEntries("other", "Second")) {
        twoFolders.push_back(entry);
    }
    const std::vector<unsigned char> good = Zip(ReleaseEntries("new"));
    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
        std::optional<std::string> signature;
    } rows[] {
        {"two folders at the root", Zip(twoFolders), std::nullopt},
        {"another runtime", Zip(otherRuntime), std::nullopt},
        {"a symbolic link", Zip({TestSupport::UpdateArchive::SymbolicLink("Ziver Quorin/x", "/")}), std::nullopt},
        {"a signature of other bytes", good, key.Sign("other bytes")},
    };
    // The first three archives carry a valid signature over their own bytes, so they must be
    // refused for their content. The last has good content and fails by its signature alone.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Prepare(row.bytes, row.signature);
        CurrentUpdateState()->installAtExit = true;

        ProgramUpdates::AfterExit();

        ExpectDiscarded();
        EXPECT_TRUE(Exists(marker));
        // Plays the next start: the marker becomes state 6 and is removed, so each row begins
        // without one.
        ProgramUpdates::ShowInstallFailure();
        EXPECT_EQ(ProgramUpdates::State(), 6);
        EXPECT_FALSE(Exists(marker));
    }

    // A marker that exists already stays as it is.
    WriteFile(marker, "earlier");
    // Fails again with the marker in place; its text shows that the file was not written anew.
    Prepare(Zip(twoFolders));
    CurrentUpdateState()->installAtExit = true;
    ProgramUpdates::AfterExit();
    EXPECT_EQ(TempFolder::Read(marker), "earlier");
}

TEST_F(UpdateInstallAfterExitTest, WithoutAMarkerOrThroughALinkTheStateStays)
{
    ProgramUpdates::ShowInstallFailure();
    EXPECT_EQ(ProgramUpdates::State(), 0);

    const std::string real = root.Folder("real work");
    WriteFile(real + "/install-failed", "");
    // The link can't be created while a folder of that name exists. Behind it lies a real marker,
    // which must be neither reported nor removed.
    fs::remove_all(work);
    fs::create_directory_symlink(real, work);
    ProgramUpdates::ShowInstallFailure();
    EXPECT_EQ(ProgramUpdates::State(), 0);
    EXPECT_TRUE(Exists(real + "/install-failed"));
}

TEST_F(UpdateInstallAfterExitTest, CleaningRemovesUpdateFilesOlderThanAWeekAndKeepsTheRest)
{
    const auto now = std::chrono::system_clock::now();
    const auto age = [&](const std::string& name, std::chrono::hours hours) {
        WriteFile(work + "/" + name, "x");
        // Set after the write, which would otherwise renew the time. The system time is converted
        // because file times use their own clock.
        fs::last_write_time(work + "/" + name, std::chrono::file_clock::from_sys(now - hours));
    };
    // Eight and six days lie on either side of the week.
    age("update-8-days.zip", 8 * 24h);
    age("update-6-days.zip", 6 * 24h);
    age("install.sh", 8 * 24h);
    age("install.ps1", 8 * 24h);
    // Old enough, but with another prefix; the next has another extension, and the last has a
    // matching name but is a folder.
    age("notes-8-days.zip", 8 * 24h);
    age("update-8-days.txt", 8 * 24h);
    fs::create_directory(work + "/update-folder.zip");
    fs::last_write_time(work + "/update-folder.zip", std::chrono::file_clock::from_sys(now - 8 * 24h));

    ProgramUpdates::CleanOld();

    for (const char* gone : {"update-8-days.zip", "install.sh", "install.ps1"}) {
        EXPECT_FALSE(Exists(work + "/" + gone)) << gone;
    }
    for (const char* kept : {"update-6-days.zip", "notes-8-days.zip", "update-8-days.txt", "update-folder.zip"}) {
        EXPECT_TRUE(Exists(work + "/" + kept)) << kept;
    }

    // A work folder that is a link is left alone.
    const std::string real = root.Folder("real work");
    WriteFile(real + "/update-old.zip", "x");
    // Name and age both qualify for removal, so the link is the one reason this file stays.
    fs::last_write_time(real + "/update-old.zip", std::chrono::file_clock::from_sys(now - 8 * 24h));
    fs::remove_all(work);
    fs::create_directory_symlink(real, work);
    ProgramUpdates::CleanOld();
    EXPECT_TRUE(Exists(real + "/update-old.zip"));
}

}
