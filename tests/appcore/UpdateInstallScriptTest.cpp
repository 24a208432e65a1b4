// The installer script run for real on a program folder of its own: the swap, the user's files
// carried over, the old folder to the Trash, the restart, the wait for a process that does not
// end, the roll-backs of failed moves and the rescue of a swap that stopped half-way.
#include "appcore/updates/InstallerScript.h"

#include "UpdateInstallTestSupport.h"
#include "platform/processes/ProgramRun.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Orvane::Platform::ProgramResult;
using UpdateInstallTestSupport::FakeProgram;
using UpdateInstallTestSupport::Exists;
using UpdateInstallTestSupport::Identity;
using UpdateInstallTestSupport::ReleaseFiles;
using UpdateInstallTestSupport::WriteFile;

bool AppearsWithin(const std::string& path, std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!Exists(path)) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// The path as a Trash info file holds it, encoded here on its own: "/" and the unreserved
// characters of RFC 3986 stay, every other byte becomes %XX.
std::string PercentEncoded(const std::string& path)
{
    static const std::string Kept = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~/";
    std::string encoded;
    for (const char c : path) {
        if (Kept.find(c) != std::string::npos) {
            encoded += c;
        } else {
            static const char* Digits = "0123456789ABCDEF";
            const auto byte = static_cast<unsigned char>(c);
            encoded += {'%', Digits[byte >> 4], Digits[byte & 15]};
        }
    }
    return encoded;
}

class UpdateInstallScriptTest : public testing::Test {
protected:
    void SetUp() override
    {
        WriteRelease(program, "old", "#!/bin/sh\nexit 0\n", Identity(1128));
        WriteRelease(newFolder, "new", FakeProgram, Identity(1129));
        Tamsel::InstallerScript::Write(staging, ReleaseFiles);
        root.Folder("work");
    }

    void TearDown() override { TestSupport::ChildProcess::Outcome(ended); }

    static void WriteRelease(const std::string& folder, const std::string& label, const std::string& programText,
        const std::string& identity)
    {
        fs::create_directories(folder + "/Resources");
        WriteFile(folder + "/ziver-quorin", programText);
        fs::permissions(folder + "/ziver-quorin", static_cast<fs::perms>(0755));
        WriteFile(folder + "/stage-identity.json", identity);
        WriteFile(folder + "/Resources/ru.json", label);
    }

    ProgramResult Run(pid_t waitFor, const char* restart, const char* seconds = "5") const
    {
        return Orvane::Platform::RunProgram({
            .Arguments {"/bin/sh", staging + "/install.sh", std::to_string(waitFor), program, newFolder, restart, staging,
                marker, seconds},
            .Environment = Environment(),
            .TimeLimit = 30s,
        });
    }

    std::vector<std::pair<std::string, std::string>> Environment() const
    {
        return {{"XDG_DATA_HOME", root.Path("data")}, {"XDG_CONFIG_HOME", root.Path("config")}, {"PATH", path}};
    }

    // The old folder beside the program folder, when it is still there.
    std::optional<std::string> OldFolder() const
    {
        for (const fs::directory_entry& entry : fs::directory_iterator(root.Path())) {
            if (entry.path().string().starts_with(program + ".previous-")) {
                return entry.path().string();
            }
        }
        return std::nullopt;
    }

    std::vector<std::string> Trashed() const
    {
        std::vector<std::string> names;
        if (fs::exists(root.Path("data/Trash/files"))) {
            for (const fs::directory_entry& entry : fs::directory_iterator(root.Path("data/Trash/files"))) {
                names.push_back(entry.path().filename().string());
            }
        }
        return names;
    }

    const TempFolder root;
    // Quotes, a dollar sign and a space: the paths reach the scripts as arguments and quoted words.
    const std::string program = root.Path("Ziver Quorin's \"app\" $HOME");
    const std::string staging = root.Path(".Ziver Quorin update-0123456789abcdef0123456789abcdef");
    const std::string newFolder = staging + "/Ziver Quorin";
    const std::string marker = root.Path("work/install-failed");
    const std::string rescueEntry = root.Path("config/autostart/ziver-quorin-update-rescue.desktop");
    std::string path = std::getenv("PATH");
    // A process that has ended, left a zombie until the test ends: the script must not wait for it.
    const pid_t ended = TestSupport::ChildProcess::Start([] {});
};

TEST_F(UpdateInstallScriptTest, ASwapCarriesTheUsersFilesOverAndSendsTheOldFolderToTheTrash)
{
    WriteFile(program + "/Мои шаблоны/склад.json", "{\"склад\": 1}");
    WriteFile(program + "/.user-settings", "hidden");
    WriteFile(program + "/plugin.dll", "code");
    WriteFile(program + "/Plugins/Helper.SO", "code");
    WriteFile(program + "/.stage1-data/state.json", "state");

    const ProgramResult result = Run(ended, "0");

    EXPECT_TRUE(result.Succeeded()) << result.Status;
    EXPECT_EQ(TempFolder::Read(program + "/ziver-quorin"), FakeProgram);
    EXPECT_EQ(TempFolder::Read(program + "/Resources/ru.json"), "new");
    EXPECT_EQ(TempFolder::Read(program + "/Мои шаблоны/склад.json"), "{\"склад\": 1}");
    EXPECT_EQ(TempFolder::Read(program + "/.user-settings"), "hidden");
    EXPECT_EQ(TempFolder::Read(program + "/.stage1-data/state.json"), "state");
    EXPECT_FALSE(Exists(program + "/plugin.dll"));
    EXPECT_FALSE(Exists(program + "/Plugins/Helper.SO"));
    EXPECT_FALSE(Exists(staging));
    EXPECT_FALSE(Exists(marker));
    EXPECT_FALSE(Exists(rescueEntry));
    EXPECT_EQ(OldFolder(), std::nullopt);
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(Exists(program + "/started"));

    // The old folder, the release's files and the code in it, is in the Trash with its info file.
    const std::vector<std::string> trashed = Trashed();
    ASSERT_EQ(trashed.size(), 1U);
    const std::string name = trashed.front();
    EXPECT_TRUE(name.starts_with("Ziver Quorin's \"app\" $HOME.previous-")) << name;
    const std::string inTrash = root.Path("data/Trash/files/" + name);
    EXPECT_EQ(TempFolder::Read(inTrash + "/Resources/ru.json"), "old");
    EXPECT_EQ(TempFolder::Read(inTrash + "/plugin.dll"), "code");
    const std::string info = TempFolder::Read(root.Path("data/Trash/info/" + name + ".trashinfo"));
    const std::string start = "[Trash Info]\nPath=" + PercentEncoded(root.Path(name)) + "\nDeletionDate=";
    EXPECT_TRUE(info.starts_with(start)) << info;
    EXPECT_TRUE(std::regex_match(info.substr(std::min(start.size(), info.size())),
        std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\n)")))
        << info;
}

TEST_F(UpdateInstallScriptTest, AUsersFileInTheWayOfTheNewReleaseKeepsTheOldFolderInstead)
{
    WriteFile(newFolder + "/notes.txt", "release");
    WriteFile(program + "/notes.txt", "user");
    WriteFile(program + "/Мои шаблоны/склад.json", "stock");

    EXPECT_TRUE(Run(ended, "0").Succeeded());

    EXPECT_EQ(TempFolder::Read(program + "/notes.txt"), "release");
    EXPECT_EQ(TempFolder::Read(program + "/Мои шаблоны/склад.json"), "stock");
    const std::optional<std::string> old = OldFolder();
    ASSERT_TRUE(old);
    EXPECT_EQ(TempFolder::Read(*old + "/notes.txt"), "user");
    EXPECT_EQ(Trashed(), std::vector<std::string>());
    EXPECT_FALSE(Exists(staging));
}

TEST_F(UpdateInstallScriptTest, TheNewProgramIsStartedInItsFolderWhenAsked)
{
    EXPECT_TRUE(Run(ended, "1").Succeeded());
    ASSERT_TRUE(AppearsWithin(program + "/started", 10s));
    EXPECT_EQ(TempFolder::Read(program + "/started"), program + "\n");
}

TEST_F(UpdateInstallScriptTest, AProcessStillRunningAfterTheWaitLeavesTheMarkerAndTouchesNothing)
{
    WriteFile(marker, "stale");
    TestSupport::ChildProcess::Paused running([](const std::function<void()>& pause) { pause(); });
    ASSERT_TRUE(running.WaitUntilReached());

    const ProgramResult result = Run(running.Id(), "1", "1");

    EXPECT_EQ(result.End, ProgramResult::Ending::Exited);
    EXPECT_EQ(result.Status, 1);
    EXPECT_TRUE(Exists(marker));
    EXPECT_EQ(TempFolder::Read(marker), "");
    EXPECT_FALSE(Exists(staging));
    EXPECT_EQ(TempFolder::Read(program + "/Resources/ru.json"), "old");
    EXPECT_EQ(OldFolder(), std::nullopt);
    EXPECT_FALSE(Exists(rescueEntry));
    running.Kill();
}

TEST_F(UpdateInstallScriptTest, AFailedMovePutsBackWhatWasMovedAndLeavesTheMarker)
{
    const struct {
        const char* name;
        std::function<void()> arrange;
    } rows[] {
        // The new folder can't take the program folder's place.
        {"new folder missing", [&] { fs::remove_all(newFolder); }},
        // The data folder can't move over the release's own non-empty one.
        {"data folder in the way", [&] {
             WriteFile(program + "/.stage1-data/state.json", "state");
             WriteFile(newFolder + "/.stage1-data/shipped.json", "shipped");
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.arrange();

        const ProgramResult result = Run(ended, "1");

        EXPECT_EQ(result.Status, 1);
        EXPECT_TRUE(Exists(marker));
        EXPECT_EQ(TempFolder::Read(program + "/Resources/ru.json"), "old");
        EXPECT_EQ(OldFolder(), std::nullopt);
        EXPECT_FALSE(Exists(staging));
        EXPECT_FALSE(Exists(rescueEntry));
        fs::remove(marker);
        fs::remove_all(program + "/.stage1-data");
        WriteRelease(newFolder, "new", FakeProgram, Identity(1129));
        Tamsel::InstallerScript::Write(staging, ReleaseFiles);
    }
}

// The swap stops right after the program folder was renamed: a stand-in for mv does the rename,
// then kills the script. The rescue, run as the login would run it, puts a program folder back.
TEST_F(UpdateInstallScriptTest, ASwapKilledHalfWayIsPutBackByTheRescue)
{
    const TempFolder bin;
    bin.Write("mv", "#!/bin/sh\n/bin/mv \"$@\" && kill -KILL $PPID\n");
    fs::permissions(bin.Path("mv"), static_cast<fs::perms>(0755));
    const std::string searched = path;

    for (const bool oldFolderLeft : {true, false}) {
        SCOPED_TRACE(oldFolderLeft ? "old folder left" : "old folder gone");
        path = bin.Path() + ":" + searched;
        const ProgramResult result = Run(ended, "0");
        path = searched;
        ASSERT_EQ(result.End, ProgramResult::Ending::Signalled);
        ASSERT_FALSE(Exists(program));
        const std::optional<std::string> old = OldFolder();
        ASSERT_TRUE(old);
        const std::string registered = TempFolder::Read(rescueEntry);
        EXPECT_NE(registered.find("\nExec=/bin/sh \"" + staging + "/rescue.sh\"\n"), std::string::npos) << registered;
        if (!oldFolderLeft) {
            fs::remove_all(*old);
        }

        const ProgramResult rescue = Orvane::Platform::RunProgram(
            {.Arguments {"/bin/sh", staging + "/rescue.sh"}, .Environment = Environment(), .TimeLimit = 30s});

        EXPECT_TRUE(rescue.Succeeded());
        EXPECT_EQ(TempFolder::Read(program + "/Resources/ru.json"), oldFolderLeft ? "old" : "new");
        EXPECT_EQ(OldFolder(), std::nullopt);
        EXPECT_FALSE(Exists(rescueEntry));
        // A second run at a later login finds the program folder and leaves it.
        EXPECT_TRUE(Orvane::Platform::RunProgram(
            {.Arguments {"/bin/sh", staging + "/rescue.sh"}, .Environment = Environment(), .TimeLimit = 30s})
                        .Succeeded());
        EXPECT_EQ(TempFolder::Read(program + "/Resources/ru.json"), oldFolderLeft ? "old" : "new");

        fs::remove_all(program);
        fs::remove_all(staging);
        fs::create_directories(staging);
        WriteRelease(program, "old", "#!/bin/sh\nexit 0\n", Identity(1128));
        WriteRelease(newFolder, "new", FakeProgram, Identity(1129));
        Tamsel::InstallerScript::Write(staging, ReleaseFiles);
    }
}

TEST(UpdateInstallRescueEntry, TheRescuePathIsQuotedAsDesktopEntriesQuoteExecArguments)
{
    // Inside double quotes ", `, $ and \ take a backslash; the string escapes then double every
    // backslash; % is doubled against field codes.
    EXPECT_EQ(Tamsel::InstallerScript::RescueEntry("/tmp/a b/it's \"q\" $x `y` \\z 100%/rescue.sh"),
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Ziver Quorin update rescue\n"
        "Exec=/bin/sh \"/tmp/a b/it's \\\\\"q\\\\\" \\\\$x \\\\`y\\\\` \\\\\\\\z 100%%/rescue.sh\"\n"
        "NoDisplay=true\n"
        "Terminal=false\n");
}

}
