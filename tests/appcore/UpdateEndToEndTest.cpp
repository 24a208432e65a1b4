// A release of the feed, from the check to the program folder swapped after the program ended.
#include "ProgramUpdatesTestSupport.h"
#include "UpdateInstallTestSupport.h"

#include "appcore/updates/ProgramUpdates.h"
#include "support/ChildProcess.h"
#include "support/ScopedVariable.h"
#include "support/TempFolder.h"
#include "support/UpdateArchive.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Tamsel::ProgramUpdates;
using UpdateInstallTestSupport::BecomesTrueWithin;
using UpdateInstallTestSupport::Exists;
using UpdateInstallTestSupport::Identity;
using UpdateInstallTestSupport::WriteFile;

// Takes one release through the whole chain: the feed offers a signed archive, it is downloaded
// and verified, AfterExit unpacks it and starts the installer, and the installer swaps the program
// folder. A paused child process plays the running program, so the test decides when the
// installer's wait ends and can look at the folder before and after. The setup must be configured
// before the download, and the choice to install made before AfterExit.
class UpdateEndToEndTest : public ::testing::Test, protected ProgramUpdatesTestSupport::UpdateTest {
protected:
    // One folder means an update is unpacked and waiting; none, after that, means the installer
    // has finished.
    int StagingFolders() const
    {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
            count += entry.path().filename().string().starts_with(".Ziver Quorin update-") ? 1 : 0;
        }
        return count;
    }
};

TEST_F(UpdateEndToEndTest, ASignedReleaseOfTheFeedIsDownloadedVerifiedAndInstalledAfterExit)
{
    const std::string program = folder_.Path("Ziver Quorin");
    WriteFile(program + "/ziver-quorin", "#!/bin/sh\nexit 0\n");
    WriteFile(program + "/stage-identity.json", Identity(1128));
    WriteFile(program + "/Resources/ru.json", "old");
    // Not part of the release, so the swap has to carry it over.
    WriteFile(program + "/Мои шаблоны/склад.json", "{}");
    // The program's process, which the installer waits for.
    TestSupport::ChildProcess::Paused running([](const std::function<void()>& pause) { pause(); });
    ASSERT_TRUE(running.WaitUntilReached());
    Tamsel::UpdateSetup setup = TestSetup();
    setup.programRoot = program;
    setup.installerWait = 20s;
    setup.installerWaitsFor = running.Id();
    ProgramUpdates::Configure(std::move(setup));

    const std::vector<unsigned char> archive = TestSupport::UpdateArchive::Zip(UpdateInstallTestSupport::ReleaseEntries("new"));
    Offer("/files/update.zip", std::string(archive.begin(), archive.end()));
    ASSERT_EQ(DownloadNow(), 3) << ProgramUpdates::FailureText();
    // Taken now, because AfterExit consumes the prepared update and its archive.
    const std::string downloaded = ProgramUpdates::PreparedUpdate()->File;
    ProgramUpdates::SetInstallAtExit(true);
    {
        // Keeps the Trash and the autostart entry inside the test's folder. The installer inherits
        // these values when it starts, so they may be restored while it still waits.
        const ScopedVariable data("XDG_DATA_HOME", folder_.Path("data"));
        const ScopedVariable config("XDG_CONFIG_HOME", folder_.Path("config"));
        ProgramUpdates::AfterExit();
    }
    // The archive is already gone although the swap has not happened: the installer works from the
    // staging folder.
    EXPECT_FALSE(Exists(downloaded));
    EXPECT_EQ(TempFolder::Read(program + "/Resources/ru.json"), "old");
    ASSERT_EQ(StagingFolders(), 1);

    running.Finish();
    // The installer's last step removes its staging folder beside the program folder.
    ASSERT_TRUE(BecomesTrueWithin([&] { return StagingFolders() == 0; }, 30s));
    EXPECT_EQ(TempFolder::Read(program + "/Resources/ru.json"), "new");
    EXPECT_EQ(TempFolder::Read(program + "/Мои шаблоны/склад.json"), "{}");
    // The replaced program folder was moved to the Trash.
    EXPECT_FALSE(std::filesystem::is_empty(folder_.Path("data/Trash/files")));
    // Installed at exit, not restarted.
    EXPECT_FALSE(Exists(program + "/started"));
    EXPECT_FALSE(Exists(WorkFolder() + "/install-failed"));
}

}
