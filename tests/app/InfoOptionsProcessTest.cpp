// The program itself asked for its usage or version: it answers on standard output and exits 0
// at once, without a display to open a window on and without touching its data folders.
#include "appcore/autoprint/AutoPrintCommandLine.h"
#include "appcore/host/start/InfoOptions.h"
#include "support/AutoPrintProgram.h"
#include "support/TempFolder.h"

#include "platform/processes/ProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

TEST(InfoOptionsProcess, HelpAndVersionAnswerWithoutADisplay)
{
    const TempFolder home;
    const struct {
        std::vector<std::string> arguments;
        std::string output;
    } rows[] = {
        {{"--help"}, Tamsel::InfoOptions::Usage()},
        {{"--version"}, Tamsel::InfoOptions::VersionLine() + "\n"},
        {{"print", "--help"}, Tamsel::AutoPrintCommandLine::Usage() + "\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.arguments.back());
        Orvane::Platform::ProgramRequest request;
        // No platform plugin and no display: a Qt application made now would fail to start.
        request.Arguments = {"env", "-u", "QT_QPA_PLATFORM", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY",
            AutoPrintProgram::Binary()};
        request.Arguments.insert(request.Arguments.end(), row.arguments.begin(), row.arguments.end());
        request.Environment = {{"XDG_DATA_HOME", home.Folder("data")}, {"XDG_CONFIG_HOME", home.Folder("config")}};
        request.TimeLimit = std::chrono::seconds(20);
        request.CaptureOutput = true;
        const Orvane::Platform::ProgramResult result = Orvane::Platform::RunProgram(request);
        EXPECT_TRUE(result.Succeeded()) << result.Status << " " << result.Errors;
        EXPECT_EQ(result.Output, row.output);
        EXPECT_EQ(result.Errors, "");
    }
    EXPECT_TRUE(std::filesystem::is_empty(home.Path("data"))) << "no private root, no registration";
    EXPECT_TRUE(std::filesystem::is_empty(home.Path("config")));
}

}
