// Files created new (also for their owner alone), files read, and lock files held by one owner at a time.
#include "platform/files/FolderCreation.h"
#include "platform/files/InputFile.h"
#include "platform/IoError.h"
#include "platform/files/LockFile.h"
#include "platform/files/OutputFile.h"

#include "PlatformTestSupport.h"
#include "support/ChildProcess.h"
#include "support/ScopedUmask.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <filesystem>
#include <span>

#include <sys/stat.h>
#include <unistd.h>

using Orvane::Platform::InputFile;
using Orvane::Platform::IoError;
using Orvane::Platform::LockFile;
using Orvane::Platform::OutputFile;

using PlatformTestSupport::ErrorOf;

TEST(OutputFile, WritesEverythingThroughItsBuffer)
{
    TempFolder folder;
    std::string expected;
    {
        OutputFile file = OutputFile::CreateNew(folder.Path("out"));
        // Small chunks fill the buffer, a large one bypasses it; the order must hold.
        for (int i = 0; i < 1000; ++i) {
            const std::string chunk = std::to_string(i) + ",";
            file.Write(chunk);
            expected += chunk;
        }
        const std::string large(10000, 'L');
        file.Write(large);
        expected += large;
        file.Write(std::string_view("end"));
        expected += "end";
        file.Flush();
        file.Close();
    }
    EXPECT_EQ(TempFolder::Read(folder.Path("out")), expected);
}

TEST(OutputFile, RefusesAnythingAlreadyThere)
{
    TempFolder folder;
    folder.Write("file", "keep");
    folder.Link("link", folder.Path("elsewhere"));
    EXPECT_EQ(ErrorOf([&] { OutputFile::CreateNew(folder.Path("file")); }), std::errc::file_exists);
    EXPECT_EQ(ErrorOf([&] { OutputFile::CreateNew(folder.Path("link")); }), std::errc::file_exists);
    EXPECT_EQ(ErrorOf([&] { OutputFile::CreateNew(folder.Path("no-folder/file")); }), std::errc::no_such_file_or_directory);
    EXPECT_EQ(TempFolder::Read(folder.Path("file")), "keep");
    EXPECT_FALSE(std::filesystem::exists(folder.Path("elsewhere")));
}

// Whatever the umask, even one that takes the owner's own bits: the owner's alone, and writable.
TEST(OwnerOnlyCreation, FilesAre0600AndFolders0700)
{
    TempFolder folder;
    for (const mode_t mask : {mode_t {0}, mode_t {0277}}) {
        SCOPED_TRACE(mask);
        const std::string file = folder.Path("file-" + std::to_string(mask));
        const std::string made = folder.Path("folder-" + std::to_string(mask));
        {
            const ScopedUmask open(mask);
            OutputFile created = OutputFile::CreateOwnerOnly(file);
            created.Write("x");
            created.Close();
            Orvane::Platform::FolderCreation::CreateOwnerOnly(made);
        }
        struct stat info {};
        ASSERT_EQ(lstat(file.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        ASSERT_EQ(lstat(made.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0700u);
        EXPECT_EQ(ErrorOf([&] { OutputFile::CreateOwnerOnly(file); }), std::errc::file_exists);
        EXPECT_EQ(ErrorOf([&] { Orvane::Platform::FolderCreation::CreateOwnerOnly(made); }), std::errc::file_exists);
    }
}

TEST(InputFile, ReadsARegularFile)
{
    TempFolder folder;
    InputFile file = InputFile::Open(folder.Write("file", "abc"));
    EXPECT_EQ(file.Length(), 3);
    unsigned char buffer[8] {};
    EXPECT_EQ(file.Read(buffer), 3u);
    EXPECT_EQ(file.Read(buffer), 0u);
    // A positioned read neither needs nor moves the position.
    EXPECT_EQ(file.ReadAt(1, std::span(buffer, 8)), 2u);
    EXPECT_EQ(buffer[0], 'b');
    EXPECT_EQ(file.ReadAt(3, std::span(buffer, 8)), 0u);
}

TEST(InputFile, RefusesLinksFoldersAndSpecialFiles)
{
    TempFolder folder;
    const std::string file = folder.Write("file", "abc");
    folder.Link("link", file);
    ASSERT_EQ(mkfifo(folder.Path("pipe").c_str(), 0600), 0);
    EXPECT_EQ(ErrorOf([&] { InputFile::Open(folder.Path("link")); }), std::errc::too_many_symbolic_link_levels);
    EXPECT_EQ(ErrorOf([&] { InputFile::Open(folder.Folder("sub")); }), std::errc::is_a_directory);
    // A pipe without a writer would block an ordinary open for ever.
    EXPECT_EQ(ErrorOf([&] { InputFile::Open(folder.Path("pipe")); }), std::errc::invalid_argument);
    EXPECT_EQ(ErrorOf([&] { InputFile::Open(folder.Path("missing")); }), std::errc::no_such_file_or_directory);
}

TEST(LockFile, OneHolderAtATime)
{
    TempFolder folder;
    const std::string path = folder.Path("x.lock");
    {
        LockFile held = LockFile::Hold(path, LockFile::Removal::Keep);
        EXPECT_EQ(held.Path(), path);
        EXPECT_EQ(ErrorOf([&] { LockFile::Hold(path, LockFile::Removal::Keep); }), std::errc::operation_would_block);
        EXPECT_EQ(ErrorOf([&] { LockFile::Hold(path, LockFile::Removal::DeleteOnClose); }), std::errc::operation_would_block);
    }
    EXPECT_TRUE(std::filesystem::exists(path));
    {
        LockFile again = LockFile::Hold(path, LockFile::Removal::DeleteOnClose);
        LockFile moved(std::move(again));
        EXPECT_TRUE(std::filesystem::exists(path));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(LockFile, AHolderThatDiesLeavesNoStaleLock)
{
    TempFolder folder;
    const std::string path = folder.Path("x.lock");
    TestSupport::ChildProcess::Paused holder([&](const std::function<void()>& pause) {
        LockFile held = LockFile::Hold(path, LockFile::Removal::DeleteOnClose);
        pause();
    });
    ASSERT_TRUE(holder.WaitUntilReached());
    EXPECT_EQ(ErrorOf([&] { LockFile::Hold(path, LockFile::Removal::Keep); }), std::errc::operation_would_block);
    EXPECT_EQ(holder.Kill(), TestSupport::ChildProcess::Killed);
    // The killed holder never removed its file, but the kernel released its lock.
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_NO_THROW(LockFile::Hold(path, LockFile::Removal::Keep));
}

TEST(LockFile, TheProbeSeesAHolderWithoutTakingOrCreatingTheLock)
{
    TempFolder folder;
    const std::string path = folder.Path("x.lock");
    EXPECT_FALSE(LockFile::HeldByAnother(path));
    EXPECT_FALSE(std::filesystem::exists(path)) << "a missing file stays missing";
    {
        LockFile held = LockFile::Hold(path, LockFile::Removal::Keep);
        EXPECT_TRUE(LockFile::HeldByAnother(path));
    }
    EXPECT_FALSE(LockFile::HeldByAnother(path));
    EXPECT_NO_THROW(LockFile::Hold(path, LockFile::Removal::Keep)) << "the probe let the lock go";
    folder.Link("linked.lock", path);
    EXPECT_EQ(ErrorOf([&] { LockFile::HeldByAnother(folder.Path("linked.lock")); }), std::errc::too_many_symbolic_link_levels);
}
