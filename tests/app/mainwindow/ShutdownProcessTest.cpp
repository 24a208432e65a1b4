// SIGTERM to a running editor with unsaved tabs: every tab is kept for the next start without a
// question and the program ends with status 0; when keeping fails the program runs on, its tabs
// still open, and says why.
#include "support/SpawnedProgram.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include <sys/stat.h>

// Named, not anonymous: the test program is compiled in batches.
namespace ShutdownProcessTests {

using namespace std::chrono_literals;
using TestSupport::SpawnedProgram;

// The tests run the editor as a separate process whose output goes to a log in a temporary folder,
// and judge it by that log and its exit status. SIGTERM is sent after the log shows "ready", so
// start-up is over by then. This helper reads the log about every 50 ms for up to 30 seconds and
// stops early once the process has ended. The last read after the loop catches text written just
// before the exit or the deadline.
bool ShutdownLogShows(const std::string& file, const std::string& text, SpawnedProgram& program)
{
    const auto until = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < until && !program.WaitFor(0ms)) {
        if (TempFolder::Read(file).find(text) != std::string::npos) {
            return true;
        }
        std::this_thread::sleep_for(50ms);
    }
    return TempFolder::Read(file).find(text) != std::string::npos;
}

// Keeps the child's data, settings and runtime files inside the test's own folder. The runtime
// folder gets mode 0700 because the XDG rules want it open to its owner alone.
SpawnedProgram::Variables PrivateFolders(const TempFolder& home)
{
    home.Folder("data");
    home.Folder("config");
    ::chmod(home.Folder("runtime").c_str(), 0700);
    return {{"QT_QPA_PLATFORM", "offscreen"}, {"XDG_DATA_HOME", home.Path("data")},
        {"XDG_CONFIG_HOME", home.Path("config")}, {"XDG_RUNTIME_DIR", home.Path("runtime")}};
}

TEST(ShutdownProcessTest, SigtermKeepsEveryUnsavedTabWithTheMarkerKeepAndEndsWithStatusZero)
{
    // Declared before the program, so it is destroyed after it.
    const TempFolder home;
    const std::string log = home.Path("editor.log");
    SpawnedProgram editor({ZQ_BIN_DIR "/terminated_editor"}, PrivateFolders(home), log);
    ASSERT_TRUE(ShutdownLogShows(log, "ready\n", editor)) << TempFolder::Read(log);
    ASSERT_EQ(::kill(editor.Id(), SIGTERM), 0);
    // WaitFor gives an empty optional on a timeout, which does not equal 0, so a hang fails here
    // too.
    EXPECT_EQ(editor.WaitFor(20s), 0) << TempFolder::Read(log);
    const std::string output = TempFolder::Read(log);
    EXPECT_NE(output.find("keep: 2 tabs, 2 unsaved\nmarker: keep\n"), std::string::npos) << output;
    EXPECT_EQ(output.find("finish"), std::string::npos) << "nothing is asked and no empty state written";
}

TEST(ShutdownProcessTest, SigtermWhoseTabsCannotBeKeptLeavesTheProgramRunningAndSaysWhy)
{
    const TempFolder home;
    const std::string log = home.Path("editor.log");
    SpawnedProgram editor({ZQ_BIN_DIR "/terminated_editor", "--keep-fails"}, PrivateFolders(home), log);
    ASSERT_TRUE(ShutdownLogShows(log, "ready\n", editor)) << TempFolder::Read(log);
    ASSERT_EQ(::kill(editor.Id(), SIGTERM), 0);
    EXPECT_TRUE(ShutdownLogShows(log, "could not be kept", editor)) << TempFolder::Read(log);
    // The log check above also passes for a program that wrote the reason and then ended, hence
    // this extra second.
    EXPECT_FALSE(editor.WaitFor(1s).has_value()) << "still running: " << TempFolder::Read(log);
    EXPECT_EQ(TempFolder::Read(log).find("marker:"), std::string::npos);
}

}
