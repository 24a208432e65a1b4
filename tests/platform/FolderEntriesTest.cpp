// A folder's entry names, a regular file's size and time, and bytes appended at a file's end.
#include "platform/files/FileAppend.h"
#include "platform/files/FolderEntries.h"

#include "PlatformTestSupport.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <thread>
#include <vector>

namespace FolderEntries = Orvane::Platform::FolderEntries;
namespace FileAppend = Orvane::Platform::FileAppend;

using PlatformTestSupport::ErrorOf;

TEST(FolderEntries, NamesEveryEntryButTheFolderItselfAndItsParent)
{
    TempFolder folder;
    folder.Write("a.csv", "1");
    folder.Write(".hidden", "2");
    folder.Write("sub/inner", "3");
    // The target is never created, so this link dangles. It must be listed all the same, because
    // an entry counts by its name and not by what it leads to.
    folder.Link("link", folder.Path("nowhere"));

    std::vector<std::string> names = FolderEntries::Names(folder.Path());
    // Directory order is unspecified, so the names are sorted before comparing. The dot sorts
    // before letters, which puts ".hidden" first.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> {".hidden", "a.csv", "link", "sub"})) << "subfolders are not searched";

    EXPECT_EQ(ErrorOf([&] { FolderEntries::Names(folder.Path("missing")); }), std::errc::no_such_file_or_directory);
    EXPECT_EQ(ErrorOf([&] { FolderEntries::Names(folder.Path("a.csv")); }), std::errc::not_a_directory);
}

TEST(FolderEntries, AFileIsARegularFileOfItsOwn)
{
    TempFolder folder;
    const std::string file = folder.Write("data.csv", "12345");
    // Converted to the system clock so that it can be compared with LastWrite. The time is read
    // back from the file, not taken from a clock, so exact equality can be demanded.
    const auto written = std::chrono::file_clock::to_sys(std::filesystem::last_write_time(file));

    const auto facts = FolderEntries::File(file);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->Size, 5);
    EXPECT_EQ(facts->LastWrite, written);

    // A link is never followed, even to a regular file; gone, folder and "below a file" are no files.
    for (const std::string& other : {folder.Link("link.csv", file), folder.Folder("folder.csv"), folder.Path("gone.csv"),
             file + "/below"}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(FolderEntries::File(other));
    }
}

TEST(FileAppend, CreatesTheFileThenAddsAtItsEnd)
{
    TempFolder folder;
    const std::string log = folder.Path("log.txt");
    // The result is the file's length after the append: 7 bytes for the first line, then 7 + 8 =
    // 15.
    EXPECT_EQ(FileAppend::Append(log, "first\r\n"), 7);
    EXPECT_EQ(FileAppend::Append(log, "second\r\n"), 15);
    EXPECT_EQ(TempFolder::Read(log), "first\r\nsecond\r\n");

    const std::string link = folder.Link("link.txt", log);
    // A link as the last path component is an error even though its target is a writable log; the
    // final read shows that the target gained nothing.
    EXPECT_EQ(ErrorOf([&] { FileAppend::Append(link, "x"); }), std::errc::too_many_symbolic_link_levels);
    EXPECT_EQ(ErrorOf([&] { FileAppend::Append(folder.Path("missing/log.txt"), "x"); }),
        std::errc::no_such_file_or_directory);
    EXPECT_EQ(TempFolder::Read(log), "first\r\nsecond\r\n");
}

TEST(FileAppend, AppendersAtTheSameTimeNeverOverwriteEachOther)
{
    TempFolder folder;
    const std::string log = folder.Path("log.txt");
    constexpr int Writers = 4;
    constexpr int Lines = 200;
    {
        // The jthreads join when this block ends, so all 4 * 200 = 800 lines are written before
        // the file is read.
        std::vector<std::jthread> writers;
        for (int writer = 0; writer < Writers; ++writer) {
            writers.emplace_back([&log, writer] {
                for (int line = 0; line < Lines; ++line) {
                    // The line and its newline go in one call, so writers may interleave between
                    // lines but not inside one.
                    FileAppend::Append(log, std::to_string(writer) + ":" + std::to_string(line) + "\n");
                }
            });
        }
    }
    std::istringstream lines(TempFolder::Read(log));
    std::vector<std::string> seen;
    for (std::string line; std::getline(lines, line);) {
        seen.push_back(line);
    }
    std::vector<std::string> expected;
    for (int writer = 0; writer < Writers; ++writer) {
        for (int line = 0; line < Lines; ++line) {
            expected.push_back(std::to_string(writer) + ":" + std::to_string(line));
        }
    }
    // The interleaving differs from run to run, so both lists are sorted. A lost, torn or doubled
    // line still makes them differ.
    std::sort(seen.begin(), seen.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(seen, expected);
}
