// A process killed at any point of an atomic replacement leaves the old file or the new one, never a part.
#include "documents/paths/Paths.h"

#include "StoreChildProcess.h"
#include "support/StagingFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

using Tamsel::Paths;

namespace {

using TestSupport::StagingFiles;

const std::string KillOldContent(6000, 'o');
const std::string KillNewContent(20000, 'n');

// Runs one replacement in a child process that kills itself at `step` ("mid-write": after part of
// the new content is written); returns whether the child died by SIGKILL.
bool KilledAt(const std::string& target, const std::string& step)
{
    return StoreChildProcess::RunKilledAt({step, "", true}, [&] {
        Paths::Atomic(target, [&](Orvane::Platform::OutputFile& file) {
            file.Write(std::string_view(KillNewContent).substr(0, 12000));
            if (step == "mid-write") {
                file.Flush();
                raise(SIGKILL);
            }
            file.Write(std::string_view(KillNewContent).substr(12000));
        });
    }) == StoreChildProcess::Killed;
}

}

TEST(AtomicKill, TheTargetIsAlwaysWholeOldOrWholeNew)
{
    struct Row {
        const char* step;
        bool newInPlace;
        bool temporaryLeft;
    };
    const Row rows[] = {
        {"private.stage-created", false, true},
        {"mid-write", false, true},
        {"private.pre-replace", false, true},
        {"private.replace-enter", false, true},
        {"private.replace-returned", true, false},
        {"private.published", true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.step);
        TempFolder folder;
        const std::string target = folder.Write("index.json", KillOldContent);
        ASSERT_TRUE(KilledAt(target, row.step));
        EXPECT_EQ(TempFolder::Read(target), row.newInPlace ? KillNewContent : KillOldContent);
        // A killed writer cannot clean up; its leftover carries the name stores recognise.
        EXPECT_EQ(StagingFiles(folder.Path()), row.temporaryLeft ? 1u : 0u);

        // The next write is not disturbed by a leftover and leaves none of its own.
        const std::string next = "next";
        Paths::Atomic(target, next, 100);
        EXPECT_EQ(TempFolder::Read(target), next);
        EXPECT_EQ(StagingFiles(folder.Path()), row.temporaryLeft ? 1u : 0u);
    }
}
