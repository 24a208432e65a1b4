// Protection under the user's key file: round trips, every changed byte refused, and key files
// and folders that are links, foreign, open to others or huge refused without a new key.
#include "platform/protection/DataProtection.h"

#include "ProtectionTestSupport.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace DataProtectionTests {

namespace DataProtection = Orvane::Platform::DataProtection;
using ProtectionTestSupport::Bytes;
using ProtectionTestSupport::ScopedUserFolders;
using ProtectionTestSupport::TextOf;

namespace {

const std::string Protect(DataProtection::ProtectFailure);
const std::string Unprotect(DataProtection::UnprotectFailure);

unsigned ModeOf(const std::string& path)
{
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 0777;
}

}

TEST(DataProtection, RoundTripsAnyBytesUnderAKeyFileOfTheUsersOwn)
{
    const ScopedUserFolders user;
    for (const std::size_t size : {std::size_t {0}, std::size_t {1}, std::size_t {2048}, std::size_t {1} << 20}) {
        SCOPED_TRACE(size);
        std::vector<unsigned char> plain(size);
        for (std::size_t i = 0; i < size; ++i) {
            plain[i] = static_cast<unsigned char>(i * 7 + 3);
        }
        const auto blob = DataProtection::Run(plain, true);
        EXPECT_EQ(blob.size(), size + DataProtection::Overhead);
        EXPECT_EQ(DataProtection::Run(blob, false), plain);
        // A fresh nonce each time: the same bytes never give the same blob.
        EXPECT_NE(DataProtection::Run(plain, true), blob);
    }
    EXPECT_EQ(ModeOf(user.Keys()), 0700u);
    EXPECT_EQ(ModeOf(user.Key()), 0600u);
    EXPECT_EQ(TestSupport::ReadBytes(user.Key()).size(), 32u);
    EXPECT_EQ(TestSupport::ReadFile(user.Record()), "file");
}

TEST(DataProtection, ABlobChangedAnywhereOrCutShortIsRefused)
{
    const ScopedUserFolders user;
    const auto blob = DataProtection::Run(Bytes("{\"token\":\"abc\"}"), true);
    for (std::size_t at = 0; at < blob.size(); ++at) {
        SCOPED_TRACE(at);
        auto changed = blob;
        changed[at] ^= 0x01;
        EXPECT_EQ(TextOf([&] { DataProtection::Run(changed, false); }), Unprotect);
    }
    for (const std::size_t length : {std::size_t {0}, std::size_t {6}, DataProtection::Overhead - 1}) {
        SCOPED_TRACE(length);
        EXPECT_EQ(TextOf([&] { DataProtection::Run(std::span(blob).first(length), false); }), Unprotect);
    }
    EXPECT_EQ(TextOf([&] { DataProtection::Run(std::span(blob).first(blob.size() - 1), false); }), Unprotect);
}

TEST(DataProtection, AnotherUsersKeyDoesNotOpenTheBlob)
{
    std::vector<unsigned char> blob;
    {
        const ScopedUserFolders first;
        blob = DataProtection::Run(Bytes("secret"), true);
    }
    const ScopedUserFolders second;
    DataProtection::Run(Bytes("its own"), true);
    EXPECT_EQ(TextOf([&] { DataProtection::Run(blob, false); }), Unprotect);
}

TEST(DataProtection, UnprotectingMakesNoKey)
{
    const ScopedUserFolders user;
    std::vector<unsigned char> blob(DataProtection::Overhead + 4, 0);
    std::copy_n("ZQPROT1\n", 8, blob.begin());
    EXPECT_EQ(TextOf([&] { DataProtection::Run(blob, false); }), Unprotect);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(user.Keys()).parent_path()));
}

TEST(DataProtection, AKeyFileLeftWithoutItsRecordIsTakenNotReplaced)
{
    const ScopedUserFolders user;
    const auto blob = DataProtection::Run(Bytes("kept"), true);
    const std::string key = TestSupport::ReadFile(user.Key());
    std::filesystem::remove(user.Record());
    EXPECT_EQ(DataProtection::Run(blob, false), Bytes("kept"));
    DataProtection::Run(Bytes("more"), true);
    EXPECT_EQ(TestSupport::ReadFile(user.Key()), key);
}

TEST(DataProtection, ARecordWhoseKeyIsGoneMakesNoNewKey)
{
    const ScopedUserFolders user;
    // Nothing of this process's: the key is read from the files, which another copy made.
    std::filesystem::create_directories(user.Keys());
    std::filesystem::permissions(user.Keys(), std::filesystem::perms::owner_all);
    std::ofstream(user.Record()) << "file";
    std::filesystem::permissions(user.Record(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(TextOf([&] { DataProtection::Run(Bytes("x"), true); }), Protect);
    EXPECT_FALSE(std::filesystem::exists(user.Key()));
}

TEST(DataProtection, KeyFilesAndFoldersNotPrivateToTheUserAreRefused)
{
    struct Case {
        const char* what;
        // False where this machine cannot make the case.
        std::function<bool(const ScopedUserFolders&)> spoil;
    };
    const Case cases[] = {
        {"key file readable by others", [](const ScopedUserFolders& user) { return chmod(user.Key().c_str(), 0644) == 0; }},
        {"key file writable by the group", [](const ScopedUserFolders& user) { return chmod(user.Key().c_str(), 0620) == 0; }},
        {"key folder open to others", [](const ScopedUserFolders& user) { return chmod(user.Keys().c_str(), 0755) == 0; }},
        {"key file of another user", [](const ScopedUserFolders& user) {
             return chown(user.Key().c_str(), geteuid() + 1, static_cast<gid_t>(-1)) == 0;
         }},
        {"key file a link to a private copy", [](const ScopedUserFolders& user) {
             const std::string copy = user.Folder().Path("copy.key");
             std::filesystem::copy_file(user.Key(), copy);
             std::filesystem::remove(user.Key());
             std::filesystem::create_symlink(copy, user.Key());
             return true;
         }},
        {"key folder a link", [](const ScopedUserFolders& user) {
             const std::string moved = user.Folder().Path("moved-keys");
             std::filesystem::rename(user.Keys(), moved);
             std::filesystem::create_directory_symlink(moved, user.Keys());
             return true;
         }},
        {"huge key file without a record", [](const ScopedUserFolders& user) {
             std::filesystem::remove(user.Record());
             std::filesystem::resize_file(user.Key(), 10'000'000);
             return true;
         }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        const ScopedUserFolders user;
        const auto blob = DataProtection::Run(Bytes("before"), true);
        if (!row.spoil(user)) {
            continue;
        }
        const std::string key = TestSupport::ReadFileOrEmpty(user.Key());
        EXPECT_EQ(TextOf([&] { DataProtection::Run(Bytes("after"), true); }), Protect);
        EXPECT_EQ(TextOf([&] { DataProtection::Run(blob, false); }), Unprotect);
        EXPECT_EQ(TestSupport::ReadFileOrEmpty(user.Key()), key);
    }
}

}
