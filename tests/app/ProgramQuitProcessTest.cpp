// Quitting the real program the ordinary way: the home window it starts on closed, then the editor
// under it, through the window manager's close requests on a display of the test's own. The program runs under gdb, whose breakpoint on the
// after-exit step tells that the step ran, and which reports the exit status.
#include "support/PrivateDisplay.h"
#include "support/SpawnedProgram.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

using namespace std::chrono_literals;
using TestSupport::PrivateDisplay;
using TestSupport::SpawnedProgram;

// Under gdb the start takes longer than on its own.
constexpr auto QuitWindowLimit = 90s;
constexpr auto QuitExitLimit = 60s;

constexpr const char* QuitGdbScript = R"(set pagination off
set confirm off
set debuginfod enabled off
break Tamsel::ProgramUpdates::AfterExit
commands
silent
printf "zq-after-exit\n"
continue
end
run
printf "zq-exit-status %d\n", $_exitcode
)";

// In the order they were mapped, once there are exactly as many as expected.
std::vector<std::string> WaitForManagedWindows(const PrivateDisplay& display, SpawnedProgram& program, std::size_t count)
{
    const auto until = std::chrono::steady_clock::now() + QuitWindowLimit;
    while (std::chrono::steady_clock::now() < until && !program.WaitFor(0ms)) {
        if (auto windows = display.ManagedWindows(); windows.size() == count) {
            return windows;
        }
        std::this_thread::sleep_for(200ms);
    }
    return {};
}

TEST(ProgramQuitProcessTest, ClosingHomeThenTheEditorEndsWithStatusZeroAfterTheAfterExitStep)
{
    if (!PrivateDisplay::Available()) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    const PrivateDisplay display;
    const TempFolder home;
    home.Folder("data");
    home.Folder("config");
    ::chmod(home.Folder("runtime").c_str(), 0700);
    const std::string script = home.Write("quit.gdb", QuitGdbScript);
    const std::string log = home.Path("gdb.log");
    {
        SpawnedProgram program({"gdb", "-batch", "-nx", "-x", script, "--args", ZQ_BIN_DIR "/ziver-quorin"},
            {{"DISPLAY", display.Name()}, {"QT_QPA_PLATFORM", "xcb"}, {"XDG_DATA_HOME", home.Path("data")},
                {"XDG_CONFIG_HOME", home.Path("config")}, {"XDG_RUNTIME_DIR", home.Path("runtime")}},
            log);
        // The editor, then the home window over it, which holds the editor's input until it closes.
        const std::vector<std::string> windows = WaitForManagedWindows(display, program, 2);
        ASSERT_EQ(windows.size(), 2u) << TempFolder::Read(log);
        display.RequestClose(windows.back());
        ASSERT_EQ(WaitForManagedWindows(display, program, 1), std::vector<std::string>{windows.front()}) << TempFolder::Read(log);
        display.RequestClose(windows.front());
        EXPECT_EQ(program.WaitFor(QuitExitLimit), 0) << TempFolder::Read(log);
    }
    const std::string output = TempFolder::Read(log);
    EXPECT_NE(output.find("zq-after-exit\n"), std::string::npos) << output;
    EXPECT_NE(output.find("zq-exit-status 0\n"), std::string::npos) << output;
}

}
