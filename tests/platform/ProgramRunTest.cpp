// Running programs by argument vector: arguments reach the child unchanged (no shell reads them),
// PATH lookup, the environment given, exit statuses, signals, the time limit, stops and the output cap.
#include "platform/processes/ProgramRun.h"

#include "platform/IoError.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stop_token>
#include <string>
#include <thread>

#include <cerrno>
#include <fstream>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Orvane::Platform::FindProgram;
using Orvane::Platform::IoError;
using Orvane::Platform::ProgramRequest;
using Orvane::Platform::ProgramResult;
using Orvane::Platform::RunProgram;

// Runs small system tools such as sh, sleep and head and checks how each run ended and what it
// wrote. Captured serves the plain case of arguments with the output kept; tests that need an
// environment, a time limit, a stop or an output limit fill in a ProgramRequest themselves. A run
// that started reports its ending in the result, whereas a program that can't be found throws an
// IoError. RunProgram returns only once the run is over, so a stop has to come from a second
// thread.
ProgramResult Captured(std::vector<std::string> arguments)
{
    ProgramRequest request;
    request.Arguments = std::move(arguments);
    request.CaptureOutput = true;
    return RunProgram(request);
}

TEST(ProgramRun, ArgumentsReachTheChildWithoutAShell)
{
    // A shell would substitute, expand or redirect parts of this text, so any difference in the
    // output would show that one had read it.
    const std::string tricky = "a b; echo injected $(id) `id` \"q\" 'x' * > out";
    const ProgramResult result = Captured({"printf", "%s|%s", tricky, ""});
    ASSERT_TRUE(result.Succeeded());
    EXPECT_EQ(result.Output, tricky + "|");
    EXPECT_EQ(result.Errors, "");
}

TEST(ProgramRun, ExitStatusSignalAndStandardErrorAreReported)
{
    const ProgramResult failed = Captured({"sh", "-c", "echo wrong >&2; exit 3"});
    EXPECT_EQ(failed.End, ProgramResult::Ending::Exited);
    EXPECT_EQ(failed.Status, 3);
    EXPECT_EQ(failed.Errors, "wrong\n");
    EXPECT_FALSE(failed.Succeeded());

    // $$ is the shell's own id: it ends itself, and Status then holds the signal's number instead
    // of an exit status.
    const ProgramResult killed = Captured({"sh", "-c", "kill -TERM $$"});
    EXPECT_EQ(killed.End, ProgramResult::Ending::Signalled);
    EXPECT_EQ(killed.Status, SIGTERM);
}

TEST(ProgramRun, OutputNotCapturedIsDiscarded)
{
    ProgramRequest request;
    request.Arguments = {"sh", "-c", "echo out; echo err >&2"};
    const ProgramResult result = RunProgram(request);
    EXPECT_TRUE(result.Succeeded());
    EXPECT_EQ(result.Output, "");
    EXPECT_EQ(result.Errors, "");
}

TEST(ProgramRun, EnvironmentIsSetForTheChildAlone)
{
    ::setenv("ZQ_RUN_KEPT", "kept", 1);
    ::setenv("ZQ_RUN_REPLACED", "old", 1);
    ProgramRequest request;
    request.Arguments = {"sh", "-c", "printf '%s %s' \"$ZQ_RUN_KEPT\" \"$ZQ_RUN_REPLACED\""};
    // Replaces one variable and leaves the other inherited, which is why the child prints "kept
    // new".
    request.Environment = {{"ZQ_RUN_REPLACED", "new"}};
    request.CaptureOutput = true;
    EXPECT_EQ(RunProgram(request).Output, "kept new");
    EXPECT_STREQ(std::getenv("ZQ_RUN_REPLACED"), "old");
    ::unsetenv("ZQ_RUN_KEPT");
    ::unsetenv("ZQ_RUN_REPLACED");
}

TEST(ProgramRun, ChildOutlivingItsLimitIsKilled)
{
    ProgramRequest request;
    request.Arguments = {"sleep", "30"};
    request.TimeLimit = std::chrono::milliseconds(200);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(RunProgram(request).End, ProgramResult::Ending::TimedOut);
    // Generous for a slow machine, yet well below the 30 s that sleep would take if it were left
    // alone.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

// A killed run leaves nothing of its group behind: the child's own child goes with it.
TEST(ProgramRun, AKilledRunTakesWhatTheChildStartedWithIt)
{
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "stopped" : "timed out");
        TempFolder folder;
        const std::string pidFile = folder.Path() + "/grandchild";
        std::stop_source stop;
        ProgramRequest request;
        // The file's path is passed as $0, so the shell never parses it as script text. $! is the
        // id of the background sleep, and wait keeps the shell alive until the run is killed.
        request.Arguments = {"sh", "-c", "sleep 30 & echo $! > \"$0\"; wait", pidFile};
        // Leaves one cause for the ending in each turn: the limit at 500 ms, or the stop at 500 ms
        // with the limit moved out to 20 s.
        request.TimeLimit = stopped ? std::chrono::seconds(20) : std::chrono::milliseconds(500);
        request.Stop = stop.get_token();
        std::jthread stopper([&] {
            if (stopped) {
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                stop.request_stop();
            }
        });
        EXPECT_EQ(RunProgram(request).End, stopped ? ProgramResult::Ending::Cancelled : ProgramResult::Ending::TimedOut);
        pid_t grandchild = 0;
        std::ifstream(pidFile) >> grandchild;
        // Zero means that no id reached the file, and kill with id 0 would ask about the test's
        // own process group.
        ASSERT_GT(grandchild, 0);
        // Reaped by init soon after the kill; until then it may linger as a zombie.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Signal 0 delivers nothing and only asks whether the process exists.
        while (::kill(grandchild, 0) == 0 && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_EQ(::kill(grandchild, 0), -1);
        // ESRCH means that the process is gone; EPERM would also give -1, but for a process that
        // still exists.
        EXPECT_EQ(errno, ESRCH);
    }
}

TEST(ProgramRun, StandardInputIsOursOnlyWhenInherited)
{
    int ends[2] {};
    ASSERT_EQ(::pipe(ends), 0);
    // Kept so that the test program gets its own standard input back before the results are
    // checked.
    const int saved = ::dup(STDIN_FILENO);
    ASSERT_EQ(::dup2(ends[0], STDIN_FILENO), STDIN_FILENO);
    ASSERT_EQ(::write(ends[1], "1234\n", 5), 5);
    ::close(ends[1]);
    ::close(ends[0]);

    ProgramRequest request;
    request.Arguments = {"sh", "-c", "read pin; echo \"[$pin]\""};
    request.CaptureOutput = true;
    // The run without our input goes first, while the pipe holds its single line. If this child
    // could read it, it would print [1234] and leave nothing for the second run.
    const std::string closed = RunProgram(request).Output;
    request.InheritInput = true;
    const std::string inherited = RunProgram(request).Output;
    ::dup2(saved, STDIN_FILENO);
    ::close(saved);
    EXPECT_EQ(closed, "[]\n");
    EXPECT_EQ(inherited, "[1234]\n");
}

TEST(ProgramRun, AStopOrAFloodOfOutputKillsTheChild)
{
    // Captured and not: the stop is looked at while reading the pipes and while only waiting.
    for (const bool captured : {true, false}) {
        std::stop_source stop;
        ProgramRequest request;
        request.Arguments = {"sleep", "30"};
        request.TimeLimit = std::chrono::seconds(20);
        request.CaptureOutput = captured;
        request.Stop = stop.get_token();
        std::thread stopper([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            stop.request_stop();
        });
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(RunProgram(request).End, ProgramResult::Ending::Cancelled) << captured;
        // The stop comes at 100 ms and the time limit only at 20 s, so ending within 2 s shows
        // that the stop was acted on.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << captured;
        // Destroying a std::thread that is still joinable ends the program, so each turn joins its
        // own.
        stopper.join();
    }

    ProgramRequest flood;
    // Writes far more than the 65536 bytes allowed below, then sleeps.
    flood.Arguments = {"sh", "-c", "head -c 1000000 /dev/zero; sleep 30"};
    flood.CaptureOutput = true;
    flood.OutputLimit = 65536;
    const ProgramResult ended = RunProgram(flood);
    EXPECT_EQ(ended.End, ProgramResult::Ending::OutputTooLarge);
    // The output may pass the limit by up to 4096 bytes before the run is ended.
    EXPECT_LE(ended.Output.size(), 65536U + 4096U);

    // Exactly the limit: reaching it is allowed, and only going past it ends the run.
    flood.Arguments = {"head", "-c", "65536", "/dev/zero"};
    EXPECT_TRUE(RunProgram(flood).Succeeded());
}

TEST(ProgramRun, ProgramsAreFoundOnPathOrByTheirPath)
{
    TempFolder folder;
    const std::string script = folder.Write("tool", "#!/bin/sh\necho from-tool\n");
    const std::string plain = folder.Write("plain", "not executable");
    ::chmod(script.c_str(), 0755);

    EXPECT_EQ(FindProgram(script), script);
    EXPECT_EQ(FindProgram(plain), std::nullopt);
    // A folder can carry execute permission too, so that bit alone does not make a program.
    EXPECT_EQ(FindProgram(folder.Path()), std::nullopt);
    EXPECT_EQ(FindProgram(""), std::nullopt);
    EXPECT_EQ(FindProgram("zq-no-such-program"), std::nullopt);
    ASSERT_TRUE(FindProgram("sh").has_value());
    EXPECT_EQ(FindProgram("sh")->front(), '/');
    EXPECT_EQ(Captured({script}).Output, "from-tool\n");

    try {
        Captured({"zq-no-such-program"});
        FAIL() << "a missing program started";
    } catch (const IoError& failure) {
        EXPECT_EQ(failure.Code().value(), ENOENT);
    }
}

}
