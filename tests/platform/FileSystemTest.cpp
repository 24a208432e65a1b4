// The file-system calls over POSIX: entry kinds, links, replacing renames, the read-only attribute and times.
#include "platform/files/FileSystem.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include <sys/stat.h>

namespace FileSystem = Orvane::Platform::FileSystem;
using Orvane::Platform::IoError;
using Kind = FileSystem::EntryKind;

TEST(FileSystem, InspectNamesEntriesWithoutFollowingLinks)
{
    TempFolder folder;
    const std::string file = folder.Write("file", "x");
    const std::string sub = folder.Folder("sub");
    const std::string fileLink = folder.Link("file-link", file);
    const std::string folderLink = folder.Link("folder-link", sub);
    const std::string dangling = folder.Link("dangling", folder.Path("nowhere"));
    ASSERT_EQ(mkfifo(folder.Path("pipe").c_str(), 0600), 0);

    EXPECT_EQ(FileSystem::Inspect(file), Kind::File);
    EXPECT_EQ(FileSystem::Inspect(sub), Kind::Folder);
    EXPECT_EQ(FileSystem::Inspect(fileLink), Kind::Link);
    EXPECT_EQ(FileSystem::Inspect(folderLink), Kind::Link);
    EXPECT_EQ(FileSystem::Inspect(dangling), Kind::Link);
    EXPECT_EQ(FileSystem::Inspect(folder.Path("pipe")), Kind::Other);
    EXPECT_EQ(FileSystem::Inspect(folder.Path("missing")), Kind::Missing);
    EXPECT_EQ(FileSystem::Inspect(file + "/below-a-file"), Kind::Missing);

    // The existence questions follow links.
    EXPECT_TRUE(FileSystem::FolderExists(folderLink));
    EXPECT_FALSE(FileSystem::FileExists(folderLink));
    EXPECT_TRUE(FileSystem::FileExists(fileLink));
    EXPECT_FALSE(FileSystem::FileExists(dangling));
    EXPECT_FALSE(FileSystem::FolderExists(dangling));
}

TEST(FileSystem, LinkTargetIsTheTextAsWritten)
{
    TempFolder folder;
    folder.Write("file", "x");
    const std::string relative = folder.Link("relative", "../x/./file");
    EXPECT_EQ(FileSystem::LinkTarget(relative), "../x/./file");
    EXPECT_EQ(FileSystem::LinkTarget(folder.Path("file")), std::nullopt);
    EXPECT_EQ(FileSystem::LinkTarget(folder.Path("missing")), std::nullopt);
}

TEST(FileSystem, ReplaceRenamesOverAnExistingTarget)
{
    TempFolder folder;
    const std::string source = folder.Write("new", "new content");
    const std::string target = folder.Write("target", "old");
    FileSystem::Replace(source, target);
    EXPECT_EQ(TempFolder::Read(target), "new content");
    EXPECT_FALSE(std::filesystem::exists(source));
}

TEST(FileSystem, ReplaceFailuresCarryTheirErrno)
{
    TempFolder folder;
    const std::string source = folder.Write("new", "x");
    folder.Write("target/inside", "x");
    try {
        FileSystem::Replace(source, folder.Path("target"));
        FAIL() << "a folder was replaced by a file";
    } catch (const IoError& failure) {
        EXPECT_EQ(failure.Code(), std::errc::is_a_directory);
        EXPECT_EQ(failure.Path(), folder.Path("target"));
        EXPECT_FALSE(FileSystem::TransientReplaceFailure(failure));
    }
    EXPECT_TRUE(std::filesystem::exists(source));
}

TEST(FileSystem, OnlyBusyEntriesCountAsTransient)
{
    EXPECT_TRUE(FileSystem::TransientReplaceFailure(IoError::FromErrno(EBUSY, "rename", "/x")));
    EXPECT_TRUE(FileSystem::TransientReplaceFailure(IoError::FromErrno(ETXTBSY, "rename", "/x")));
    EXPECT_FALSE(FileSystem::TransientReplaceFailure(IoError::FromErrno(EACCES, "rename", "/x")));
    EXPECT_FALSE(FileSystem::TransientReplaceFailure(IoError::FromErrno(EPERM, "rename", "/x")));
    EXPECT_FALSE(FileSystem::TransientReplaceFailure(IoError::FromErrno(EIO, "rename", "/x")));
}

TEST(FileSystem, RemoveToleratesAMissingFileButNotAFolder)
{
    TempFolder folder;
    const std::string file = folder.Write("file", "x");
    FileSystem::Remove(file);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_NO_THROW(FileSystem::Remove(file));
    EXPECT_THROW(FileSystem::Remove(folder.Folder("sub")), IoError);
}

TEST(FileSystem, ReadOnlyMeansNoWritePermissionBit)
{
    TempFolder folder;
    const std::string file = folder.Write("file", "x");
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    EXPECT_FALSE(FileSystem::IsReadOnly(file));
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    EXPECT_TRUE(FileSystem::IsReadOnly(file));
    ASSERT_EQ(chmod(file.c_str(), 0464), 0);
    EXPECT_FALSE(FileSystem::IsReadOnly(file));
    EXPECT_THROW(FileSystem::IsReadOnly(folder.Path("missing")), IoError);
}

TEST(FileSystem, TimesOfAFolder)
{
    TempFolder folder;
    const std::string sub = folder.Folder("sub");
    const auto before = std::chrono::system_clock::now() - std::chrono::seconds(5);
    EXPECT_GT(FileSystem::LastWriteTime(sub), before);
    const auto created = FileSystem::CreationTime(sub);
    if (created) {
        EXPECT_GT(*created, before);
        // Adding an entry changes the last write, never the creation time.
        folder.Write("sub/entry", "x");
        EXPECT_EQ(FileSystem::CreationTime(sub), created);
    }
    EXPECT_THROW(FileSystem::LastWriteTime(folder.Path("missing")), IoError);
}

TEST(FileSystem, StatusDescribesTheEntryItselfAndFailsWhenMissing)
{
    TempFolder folder;
    const std::string file = folder.Write("file", "12345");
    const std::string sub = folder.Folder("sub");
    const std::string link = folder.Link("link", sub);

    const FileSystem::EntryStatus ofFile = FileSystem::Status(file);
    EXPECT_EQ(ofFile.Kind, Kind::File);
    EXPECT_EQ(ofFile.Size, 5);
    EXPECT_EQ(ofFile.LastWrite, FileSystem::LastWriteTime(file));
    struct stat info {};
    ASSERT_EQ(lstat(file.c_str(), &info), 0);
    EXPECT_EQ(ofFile.Device, info.st_dev);
    EXPECT_EQ(ofFile.Inode, info.st_ino);

    EXPECT_EQ(FileSystem::Status(sub).Kind, Kind::Folder);
    EXPECT_EQ(FileSystem::Status(link).Kind, Kind::Link);
    EXPECT_NE(FileSystem::Status(link).Inode, FileSystem::Status(sub).Inode);
    try {
        FileSystem::Status(folder.Path("missing"));
        ADD_FAILURE() << "a missing entry has no status";
    } catch (const IoError& failure) {
        EXPECT_EQ(failure.Code(), std::errc::no_such_file_or_directory);
        EXPECT_EQ(std::string(failure.what()).rfind("lstat: ", 0), 0u);
    }
}

TEST(FileSystem, RemoveEmptyFolderRefusesAFolderWithEntriesAndAMissingOne)
{
    TempFolder folder;
    const std::string full = folder.Folder("full");
    folder.Write("full/entry", "x");
    EXPECT_THROW(FileSystem::RemoveEmptyFolder(full), IoError);
    EXPECT_TRUE(std::filesystem::exists(full));

    const std::string empty = folder.Folder("empty");
    FileSystem::RemoveEmptyFolder(empty);
    EXPECT_FALSE(std::filesystem::exists(empty));
    EXPECT_THROW(FileSystem::RemoveEmptyFolder(empty), IoError);
}
