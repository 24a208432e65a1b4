// The program's version texts and its entry's last resort: a failure nothing handled.
#include "appcore/host/start/Program.h"

#include "appcore/host/start/FatalFailure.h"
#include "documents/paths/Paths.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Tamsel::Program;

// Pins the version texts and the fatal log's name, then runs Program::Main with a hand-over that
// throws, expecting exit code 1 and one identical line on standard error and in the log.
TEST(Program, VersionTexts)
{
    EXPECT_EQ(Program::DisplayVersion(), "1.0.10");
    EXPECT_EQ(Program::UpdateVersion(), "1.0.1128");
    EXPECT_EQ(Program::FormatVersion("1.0.10", 1128, false), "1.0.10 (сборка 1128)");
    // The last argument drops the build number from the text even though one is given; a missing
    // number drops it too.
    EXPECT_EQ(Program::FormatVersion("1.0.10", 1128, true), "1.0.10");
    EXPECT_EQ(Program::FormatVersion("2.1", std::nullopt, false), "2.1");
    EXPECT_EQ(Tamsel::FatalFailure::LogPath(), "evidence/fatal-build1128.log");
}

TEST(Program, AFailureNothingHandledEndsTheProgramWithTheFatalLog)
{
    const TempFolder evidence(Tamsel::Paths::At("evidence"), {Tamsel::Paths::At("")});
    Tamsel::ProgramHooks hooks;
    hooks.handOver = [](const Tamsel::ProgramArguments&) -> Tamsel::HandOverOutcome { throw std::runtime_error("the pipe broke"); };
    hooks.runUi = [](const Tamsel::StartupOutcome&, const Tamsel::ProgramArguments&) {
        // A failure that escapes the hand-over must not be turned into a window, so reaching this
        // hook fails the test.
        ADD_FAILURE() << "the UI started";
        return 0;
    };
    testing::internal::CaptureStderr();
    EXPECT_EQ(Program::Main({"label.ov"}, hooks), 1);
    // Reading the text also ends the capture begun before Main.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "std::runtime_error: the pipe broke\n");
    EXPECT_EQ(TempFolder::Read(evidence.Path("fatal-build1128.log")), "std::runtime_error: the pipe broke\n");
}

}
