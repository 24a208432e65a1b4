// Reading a file whole with its length bounded.
#include "documents/paths/Paths.h"

#include "support/TempFolder.h"

#include "core/services/TamselError.h"
#include "platform/IoError.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include <unistd.h>

using Tamsel::Paths;

namespace {

// Each factory makes a distinct error so that a test sees which check fired.
Paths::ErrorFactory Factory(const char* code)
{
    // The exception is built anew each time the factory is called. Only the code tells one failure
    // from another, as the second argument is empty in all of them.
    return [code] { return std::make_exception_ptr(Tamsel::TamselError(code, "")); };
}

// The folder check is switched off by handing over an empty factory rather than by a flag.
std::optional<std::vector<unsigned char>> Read(const std::string& path, std::int64_t limit, bool withFolderCheck, bool missingGivesNothing)
{
    return Paths::ReadBounded(path, limit, Factory("TOO_LARGE"), Factory("GREW"),
        withFolderCheck ? Factory("IS_FOLDER") : Paths::ErrorFactory(), missingGivesNothing);
}

// Turns the outcome of the action into text: the bare code of a TamselError, "io:" and the
// system's message for an IoError, or "" when nothing is thrown. Other exceptions pass through and
// fail the test.
std::string ReadCodeOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Tamsel::TamselError& failure) {
        return failure.Code();
    } catch (const Orvane::Platform::IoError& failure) {
        return "io:" + failure.Code().message();
    }
    return "";
}

}

TEST(ReadBounded, TheLimitIsInclusive)
{
    TempFolder folder;
    const std::string file = folder.Write("file", "12345");
    const auto bytes = Read(file, 5, false, false);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "12345");
    EXPECT_EQ(ReadCodeOf([&] { Read(file, 4, false, false); }), "TOO_LARGE");
    // A limit of 0 still admits an empty file, which gives an empty vector and not the nullopt
    // that stands for a missing file.
    const auto empty = Read(folder.Write("empty", ""), 0, false, false);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
}

TEST(ReadBounded, MissingFilesFoldersAndLinks)
{
    TempFolder folder;
    const std::string missing = folder.Path("missing");
    EXPECT_EQ(Read(missing, 10, true, true), std::nullopt);
    EXPECT_EQ(ReadCodeOf([&] { Read(missing, 10, true, false); }), "io:" + std::make_error_code(std::errc::no_such_file_or_directory).message());

    const std::string sub = folder.Folder("sub");
    // The folder error wins even though missing files are allowed to give nothing here.
    EXPECT_EQ(ReadCodeOf([&] { Read(sub, 10, true, true); }), "IS_FOLDER");
    // Without a folder check a folder is still no file: missing-gives-nothing treats it as absent.
    EXPECT_EQ(Read(sub, 10, false, true), std::nullopt);
    EXPECT_EQ(ReadCodeOf([&] { Read(sub, 10, false, false); }), "io:" + std::make_error_code(std::errc::is_a_directory).message());

    // The link is in the folder part of the path, and the file behind it exists and is within the
    // limit, so the link alone causes the refusal.
    folder.Write("real/file", "x");
    folder.Link("linked", folder.Path("real"));
    EXPECT_EQ(ReadCodeOf([&] { Read(folder.Path("linked/file"), 10, true, true); }), "SYMLINK_REFUSED");
}

TEST(ReadBounded, AFileLongerThanItsReportedLengthGrewWhileRead)
{
    // The kernel reports a length of 0 for its process files and then delivers content.
    const std::string status = "/proc/" + std::to_string(getpid()) + "/status";
    // The limit is 1,048,576 bytes, so the mismatch with the reported 0 is what gets noticed, not
    // the size.
    EXPECT_EQ(ReadCodeOf([&] { Read(status, 1 << 20, true, false); }), "GREW");
}
