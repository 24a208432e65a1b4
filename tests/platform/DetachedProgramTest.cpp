// Programs started detached: not waited for, in a session of their own, on /dev/null, adopted by
// another parent so that no zombie stays with the starter, and failures to start reported.
#include "platform/processes/DetachedProgram.h"

#include "PlatformTestSupport.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Orvane::Platform::DetachedProgram::Start;
using PlatformTestSupport::ErrorOf;

bool AppearsWithin(const std::string& path, std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!std::filesystem::exists(path)) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Fields 4 (parent) and 6 (session) of a /proc/<pid>/stat text, counted after the command name.
std::pair<long, long> ParentAndSession(const std::string& stat)
{
    std::istringstream fields(stat.substr(stat.rfind(')') + 1));
    std::string state;
    long parent = 0;
    long group = 0;
    long session = 0;
    fields >> state >> parent >> group >> session;
    return {parent, session};
}

TEST(DetachedProgram, TheProgramRunsOnWithoutTheStarterWaitingAndLeavesNoChild)
{
    const TempFolder folder;
    // The program waits for the test's go, so Start cannot have waited for it to end. The report is
    // written by a subshell (whose redirection leaves the program's own streams alone) under another
    // name first, then renamed, so that it is never read half-written.
    const std::string script = "cd \"$1\" || exit 9; while [ ! -e go ]; do sleep 0.01; done; "
                               "( readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2; cat /proc/$$/stat ) > report.tmp; "
                               "mv report.tmp report";
    Start({"/bin/sh", "-c", script, "sh", folder.Path()});

    // The middle child has been reaped and the program is no child of ours.
    int status = 0;
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);

    folder.Write("go", "");
    ASSERT_TRUE(AppearsWithin(folder.Path("report"), std::chrono::seconds(10)));
    std::istringstream report(TempFolder::Read(folder.Path("report")));
    std::string line;
    for (int stream = 0; stream < 3; ++stream) {
        ASSERT_TRUE(std::getline(report, line));
        EXPECT_EQ(line, "/dev/null") << "stream " << stream;
    }
    ASSERT_TRUE(std::getline(report, line));
    const auto [parent, session] = ParentAndSession(line);
    EXPECT_NE(parent, getpid());
    EXPECT_NE(session, getsid(0));
}

TEST(DetachedProgram, TheProgramRunsInTheWorkingFolderGiven)
{
    const TempFolder folder;
    const std::string inside = folder.Folder("inside");
    Start({"/bin/sh", "-c", "pwd -P > \"$1/where.tmp\"; mv \"$1/where.tmp\" \"$1/where\"", "sh", folder.Path()}, inside);
    ASSERT_TRUE(AppearsWithin(folder.Path("where"), std::chrono::seconds(10)));
    EXPECT_EQ(TempFolder::Read(folder.Path("where")), inside + "\n");

    const std::string missing = folder.Path("missing");
    try {
        Start({"/bin/sh", "-c", "exit 0"}, missing);
        ADD_FAILURE() << "started";
    } catch (const Orvane::Platform::IoError& failure) {
        EXPECT_EQ(failure.what(), "chdir: No such file or directory: " + missing);
    }
}

TEST(DetachedProgram, AProgramThatCannotStartFailsWithTheSystemsReason)
{
    const TempFolder folder;
    const std::string plain = folder.Write("plain", "#!/bin/sh\n");
    chmod(plain.c_str(), 0644);
    EXPECT_EQ(ErrorOf([] { Start({"/nonexistent/program"}); }), std::errc::no_such_file_or_directory);
    EXPECT_EQ(ErrorOf([&] { Start({plain}); }), std::errc::permission_denied);
    try {
        Start({"/nonexistent/program"});
        ADD_FAILURE() << "started";
    } catch (const Orvane::Platform::IoError& failure) {
        EXPECT_STREQ(failure.what(), "execve: No such file or directory: /nonexistent/program");
    }
}

}
