// Looks at watched files on the real file system: what is hashed, and everything that must give
// its problem instead of hanging or following a link. The Google snapshot names and their tidy.
#include "appcore/sources/FileLook.h"
#include "appcore/sources/GoogleSnapshot.h"
#include "core/digests/Sha256.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace Tamsel {
namespace {

using namespace std::chrono_literals;

// Gives the file its length with resize_file instead of writing that many bytes; the added part
// reads as zeros. The size must not be negative, because the cast to an unsigned type would turn
// it into a huge one.
std::string SizedFile(const TempFolder& folder, const std::string& name, std::int64_t size)
{
    const std::string path = folder.Write(name, "");
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(size));
    return path;
}

TEST(FileLook, AReadyFileGivesItsUpperCaseDigestLengthAndFullTime)
{
    const TempFolder folder;
    const std::string path = folder.Write("Остатки.csv", "a,b\n1,2\n");
    const FileLook look = FileLook::At(path);
    // Stops here on any other state, since the digest, length and time below mean something only
    // for a ready file.
    ASSERT_EQ(look.State, FileLookState::Ready);
    Orvane::Core::Sha256 hash;
    hash.Update(std::string_view("a,b\n1,2\n"));
    std::string expected = hash.Final();
    for (char& c : expected) {
        // toupper is undefined for negative values, so the char goes through unsigned char first.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    EXPECT_EQ(look.Digest, expected);
    // Two lines of four bytes each, line ends included: "a,b\n" and "1,2\n" make 8.
    EXPECT_EQ(look.Length, 8);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // Seconds and nanoseconds are added up so that a look which cut the time to whole seconds
    // would differ. The watcher depends on this precision to notice two writes within one second.
    EXPECT_EQ(look.Written.time_since_epoch(), std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec));
}

TEST(FileLook, TheSizeCapAndEveryEntryThatIsNoRegularFile)
{
    const TempFolder folder;
    const std::string real = folder.Write("real/data.csv", "a\n1\n");
    const std::string fifo = folder.Path("pipe.csv");
    // Nothing opens the writing end, so a plain blocking open for reading would wait here forever.
    // The row passes only if the look returns.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink(real, folder.Path("link.csv"));
    // Here the link is a folder in the middle of the path, while "data.csv" itself is a regular
    // file. Refusing a link only at the last part of the path would let this one through.
    std::filesystem::create_directory_symlink(folder.Path("real"), folder.Path("linked"));
    std::filesystem::create_directory(folder.Path("folder.csv"));
    struct Row {
        std::string path;
        FileLookState expected;
    };
    // The cap is inclusive: a file of exactly MostBytes is ready and one byte more is not.
    // "/dev/zero" never reaches an end, so reading it to the end would hang. A missing file in an
    // existing folder and a missing folder are two different states.
    const Row rows[] = {
        {SizedFile(folder, "exact.csv", FileLook::MostBytes), FileLookState::Ready},
        {SizedFile(folder, "over.csv", FileLook::MostBytes + 1), FileLookState::Unreadable},
        {fifo, FileLookState::Unreadable},
        {folder.Path("link.csv"), FileLookState::Unreadable},
        {folder.Path("linked/data.csv"), FileLookState::Unreadable},
        {folder.Path("folder.csv"), FileLookState::Unreadable},
        {"/dev/zero", FileLookState::Unreadable},
        {folder.Path("gone.csv"), FileLookState::Missing},
        {folder.Path("no folder/data.csv"), FileLookState::FolderMissing},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        const FileLook look = FileLook::At(row.path);
        EXPECT_EQ(look.State, row.expected);
        if (look.State != FileLookState::Ready) {
            EXPECT_EQ(look, FileLook::Only(row.expected)) << "nothing of the file is kept";
        }
    }
}

TEST(FileLook, AFileThisUserMayNotReadIsUnreadable)
{
    // Permission bits do not stop root, so the file would be readable and the check would fail for
    // a reason outside the code.
    if (geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    const TempFolder folder;
    const std::string path = folder.Write("closed.csv", "a\n");
    std::filesystem::permissions(path, std::filesystem::perms::none);
    EXPECT_EQ(FileLook::At(path).State, FileLookState::Unreadable);
}

TEST(GoogleSnapshot, NamesAndOnlySnapshotsOlderThanADayAreRemoved)
{
    const std::string name = GoogleSnapshot::NewName();
    EXPECT_TRUE(GoogleSnapshot::IsName(name)) << name;
    EXPECT_NE(name, GoogleSnapshot::NewName());
    // Each name misses the pattern in one place: upper-case hex digits, 31 digits instead of 32,
    // another extension, another prefix.
    for (const char* other : {"google-0123456789abcdef0123456789ABCDEF.csv", "google-0123456789abcdef0123456789abcde.csv",
             "google-0123456789abcdef0123456789abcdef.tsv", "sheet-0123456789abcdef0123456789abcdef.csv"}) {
        EXPECT_FALSE(GoogleSnapshot::IsName(other)) << other;
    }

    const TempFolder folder;
    const std::string old = folder.Write("google-0123456789abcdef0123456789abcdef.csv", "a\n");
    const std::string fresh = folder.Write(name, "a\n");
    const std::string oldOther = folder.Write("live-tables.json", "{}");
    const auto now = std::filesystem::file_time_type::clock::now();
    // One hour past the day. The JSON file gets the same age, so its survival shows that the name
    // decides as well as the age, while the fresh snapshot shows that the name alone is not
    // enough.
    std::filesystem::last_write_time(old, now - 25h);
    std::filesystem::last_write_time(oldOther, now - 25h);
    GoogleSnapshot::RemoveStale(folder.Path(), std::chrono::system_clock::now());
    EXPECT_FALSE(std::filesystem::exists(old));
    EXPECT_TRUE(std::filesystem::exists(fresh));
    EXPECT_TRUE(std::filesystem::exists(oldOther));
    // A folder that does not exist must be passed over quietly; an exception here would fail the
    // test.
    GoogleSnapshot::RemoveStale(folder.Path("no such folder"), std::chrono::system_clock::now());
}

}
}
