// Unpacking a verified update archive: one program folder of this program's newer build comes out
// with plain modes, and every hostile or misshapen archive is refused without a file written.
#include "appcore/updates/ProgramUpdates.h"

#include "appcore/updates/UpdateArchive.h"
#include "appcore/updates/UpdateIdentity.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "platform/IoError.h"
#include "support/Failures.h"
#include "support/TempFolder.h"
#include "support/UpdateArchive.h"
#include "UpdateInstallTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Tamsel::InvalidDataError;
using Tamsel::ProgramUpdates;
using TestSupport::MessageOf;
using TestSupport::UpdateArchive::Entry;
using TestSupport::UpdateArchive::File;
using TestSupport::UpdateArchive::Folder;
using TestSupport::UpdateArchive::Zip;
using UpdateInstallTestSupport::Identity;
using UpdateInstallTestSupport::Mode;
using UpdateInstallTestSupport::NewVersion;
using UpdateInstallTestSupport::ReleaseEntries;

// Packs lists of entries into zip archives, passes them to ProgramUpdates::Unpack and checks
// either the folder that comes out or the text of the refusal. The archive tests work in one
// staging folder per test; where a row may leave files behind, the loop empties it before the next
// one. Bad archives are mostly a good release from ReleaseEntries with a few entries appended, so
// the appended part is what causes the refusal. The last test needs no archive and hands identity
// JSON straight to ValidateIdentity.
constexpr fs::perms FileMode = static_cast<fs::perms>(0644);
constexpr fs::perms FolderMode = static_cast<fs::perms>(0755);
constexpr fs::perms ExecutableMode = static_cast<fs::perms>(0755);

// The base list is taken by value, so the caller's list stays as it was, and the additions follow
// the good entries in the list.
std::vector<Entry> With(std::vector<Entry> entries, const std::vector<Entry>& more)
{
    entries.insert(entries.end(), more.begin(), more.end());
    return entries;
}

class UpdateInstallUnpackTest : public testing::Test {
protected:
    std::string Unpack(const std::vector<Entry>& entries, const std::string& version = NewVersion) const
    {
        return ProgramUpdates::Unpack(Zip(entries), staging, version);
    }

    // Runs Unpack for its exception alone: the folder it would return is dropped, and the text of
    // the InvalidDataError becomes the result to compare.
    std::string Refusal(const std::vector<Entry>& entries) const
    {
        return MessageOf<InvalidDataError>([&] { Unpack(entries); });
    }

    // Names everything below staging, at any depth, relative to it. The order is whatever the
    // directory iteration gives, which does not matter while the result is only compared with an
    // empty list.
    std::vector<std::string> StagingNames() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(staging)) {
            names.push_back(fs::relative(entry.path(), staging).string());
        }
        return names;
    }

    const TempFolder temp;
    // Must stay below temp: members are initialized in the order of their declaration, and this
    // one calls temp.
    const std::string staging = temp.Folder("staging");
};

TEST_F(UpdateInstallUnpackTest, AGoodArchiveGivesItsProgramFolderWithPlainModesAndExecuteBitsOnlyWhereListed)
{
    // The two lists disagree with the archive's modes on purpose. The helper is stored as 0600 but
    // listed as executable, so it must come out as 0755; the tool is stored as 07777 but is only
    // in the file list, so it must come out as 0644. The readme is in neither list and is still
    // unpacked.
    const std::string identity = Identity(1129, {"ziver-quorin", "stage-identity.json", "Resources/ru.json", "bin/helper", "tool"},
        {"ziver-quorin", "bin/helper"});
    // Only the program folder has an entry of its own. Resources, bin and the template folder
    // appear just as parts of file names, so unpacking has to create them itself.
    const std::vector<Entry> entries {
        Folder("Ziver Quorin/"),
        File("Ziver Quorin/ziver-quorin", "program", 0104755),
        File("Ziver Quorin/stage-identity.json", identity),
        File("Ziver Quorin/Resources/ru.json", "{}", 0100666),
        File("Ziver Quorin/bin/helper", "helper", 0100600),
        // Set-user-id, set-group-id and sticky bits, and execute bits nobody listed.
        File("Ziver Quorin/tool", "tool", 0107777),
        // An archive made on Windows: MS-DOS attributes, no Unix mode.
        File("Ziver Quorin/Мои шаблоны/readme.txt", "привет", 0),
    };

    const std::string folder = Unpack(entries);

    EXPECT_EQ(folder, staging + "/Ziver Quorin");
    EXPECT_EQ(TempFolder::Read(folder + "/ziver-quorin"), "program");
    EXPECT_EQ(TempFolder::Read(folder + "/Мои шаблоны/readme.txt"), "привет");
    EXPECT_EQ(Mode(folder + "/ziver-quorin"), ExecutableMode);
    EXPECT_EQ(Mode(folder + "/bin/helper"), ExecutableMode);
    for (const char* plain : {"stage-identity.json", "Resources/ru.json", "tool", "Мои шаблоны/readme.txt"}) {
        EXPECT_EQ(Mode(folder + "/" + plain), FileMode) << plain;
    }
    // The empty string stands for the program folder itself; the other three were made without an
    // entry in the archive.
    for (const char* made : {"", "/Resources", "/bin", "/Мои шаблоны"}) {
        EXPECT_EQ(Mode(folder + made), FolderMode) << made;
    }
}

// Each row is appended to a good release; nothing of the archive may be written, inside or outside.
TEST_F(UpdateInstallUnpackTest, HostileEntriesAreRefusedBeforeAnythingIsWritten)
{
    using namespace TestSupport::UpdateArchive;
    // A sibling of staging, which the row with the absolute name aims at. The rows that reach
    // outside.txt through a parent part or a link would land in staging itself, where StagingNames
    // would list it.
    const std::string outside = temp.Path("outside.txt");
    // libzip's consistency check refuses a name given twice before ours sees it.
    constexpr std::string_view Damaged = Tamsel::UpdateArchive::DamagedMessage;
    // The message defaults to RefusedMessage, so only the two rows with a repeated name, which
    // expect DamagedMessage, have to give one.
    const struct {
        const char* name;
        std::vector<Entry> entries;
        std::string_view message = Tamsel::UpdateArchive::RefusedMessage;
    } rows[] {
        {"symbolic link", {SymbolicLink("Ziver Quorin/link", "/etc/passwd")}},
        {"symbolic link to a folder", {SymbolicLink("Ziver Quorin/up", ".."), File("Ziver Quorin/up/outside.txt", "x")}},
        {"hard link", {HardLink("Ziver Quorin/hard", "/etc/passwd")}},
        {"parent part", {File("Ziver Quorin/../outside.txt", "x")}},
        {"parent part alone", {File("..", "x")}},
        {"absolute name", {File(outside, "x")}},
        {"empty part", {File("Ziver Quorin//x.txt", "x")}},
        {"current part", {File("Ziver Quorin/./x.txt", "x")}},
        {"fifo", {File("Ziver Quorin/fifo", "", 010644)}},
        {"character device", {File("Ziver Quorin/tty", "", 020666)}},
        {"block device", {File("Ziver Quorin/disk", "", 060660)}},
        {"socket", {File("Ziver Quorin/socket", "", 0140755)}},
        {"folder name with a file's mode", {File("Ziver Quorin/dir/", "", 0100644)}},
        {"names differing in case", {File("Ziver Quorin/Readme.txt", "a"), File("Ziver Quorin/README.txt", "b")}},
        {"Cyrillic names differing in case", {File("Ziver Quorin/Склад.json", "a"), File("Ziver Quorin/СКЛАД.json", "b")}},
        {"folder differing in case", {File("ziver quorin/x.txt", "x")}},
        {"duplicate name", {File("Ziver Quorin/Resources/ru.json", "again")}, Damaged},
        {"duplicate folder", {Folder("Ziver Quorin/")}, Damaged},
        {"a folder given with and without its slash", {Entry {"Ziver Quorin", "", 040755, {}}}},
        {"a file where a folder is needed", {File("Ziver Quorin/ziver-quorin/inner", "x")}},
    };
    // Staging is not emptied between rows, because each refusal must leave it empty; a file left
    // by one row would fail the checks of the following rows too.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Refusal(With(ReleaseEntries("new"), row.entries)), row.message);
        EXPECT_EQ(StagingNames(), std::vector<std::string>());
        EXPECT_FALSE(fs::exists(fs::symlink_status(outside)));
        EXPECT_EQ(fs::directory_iterator(temp.Path())->path(), staging);
    }
}

TEST_F(UpdateInstallUnpackTest, AnArchiveThatUnpacksToMoreThanTwiceItsLengthOrCannotBeReadIsRefused)
{
    // Three mebibytes of zeros deflate to a few kilobytes.
    const std::vector<Entry> bomb = With(ReleaseEntries("new"), {File("Ziver Quorin/zeros", std::string(3 << 20, '\0'))});
    EXPECT_EQ(Refusal(bomb), Tamsel::UpdateArchive::TooLargeMessage);
    EXPECT_EQ(StagingNames(), std::vector<std::string>());

    const std::vector<unsigned char> good = Zip(ReleaseEntries("new"));
    const std::vector<unsigned char> garbage(good.size(), 'x');
    // A zip archive keeps its directory of entries at the end, so the first half has lost it. The
    // garbage has the full length of the good archive, so it is its content that gets it refused,
    // not its size.
    const std::vector<unsigned char> truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    for (const auto* bytes : {&garbage, &truncated}) {
        EXPECT_EQ(MessageOf<InvalidDataError>([&] { ProgramUpdates::Unpack(*bytes, staging, NewVersion); }),
            Tamsel::UpdateArchive::DamagedMessage);
    }
}

TEST_F(UpdateInstallUnpackTest, TheRootMustHoldOneProgramFolderWithTheProgramAndItsListedFiles)
{
    using namespace TestSupport::UpdateArchive;
    const std::string notOne = "В обновлении не одна программа";
    const std::string incomplete = "Обновление неполное";
    // The file list names only the program, which is present, so the rows using this identity can
    // be refused only because of bin/helper in the executable list.
    const std::string listsHelper = Identity(1129, {"ziver-quorin"}, {"ziver-quorin", "bin/helper"});
    const struct {
        const char* name;
        std::vector<Entry> entries;
        std::string message;
    } rows[] {
        {"a folder and a loose file", With(ReleaseEntries("new"), {File("readme.txt", "x")}), notOne},
        {"two folders", With(ReleaseEntries("new"), ReleaseEntries("other", "Second")), notOne},
        {"a loose file alone", {File("ziver-quorin", "program")}, notOne},
        {"no program",
            {Folder("Ziver Quorin/"), File("Ziver Quorin/stage-identity.json", Identity(1129))}, incomplete},
        {"the program a folder",
            {Folder("Ziver Quorin/ziver-quorin/"), File("Ziver Quorin/stage-identity.json", Identity(1129))}, incomplete},
        {"a listed executable missing",
            {File("Ziver Quorin/ziver-quorin", "program"), File("Ziver Quorin/stage-identity.json", listsHelper)}, incomplete},
        {"a listed executable a folder",
            {File("Ziver Quorin/ziver-quorin", "program"), File("Ziver Quorin/stage-identity.json", listsHelper),
                Folder("Ziver Quorin/bin/helper/")},
            incomplete},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Refusal(row.entries), row.message);
        // No row here claims that a refusal leaves staging empty, so it is made anew each time;
        // otherwise the program folder of one row could still lie there when the next one is
        // unpacked.
        fs::remove_all(staging);
        fs::create_directory(staging);
    }
    // No identity file: an input/output failure, as a file that is missing.
    EXPECT_THROW(Unpack({File("Ziver Quorin/ziver-quorin", "program")}), Orvane::Platform::IoError);
}

TEST_F(UpdateInstallUnpackTest, AnIdentityFileOverEightKilobytesIsRefused)
{
    // Puts the spaces before the last character, the closing brace, so the text remains valid JSON
    // and has exactly the wanted size: an identity of n bytes gets 8192 - n spaces for 8192. The
    // size must not be below that of the bare identity, since the unsigned subtraction would wrap
    // around.
    const auto padded = [](std::size_t size) {
        std::string identity = Identity(1129);
        identity.insert(identity.size() - 1, size - identity.size(), ' ');
        return identity;
    };
    const auto release = [&](std::size_t size) {
        return std::vector<Entry> {File("Ziver Quorin/ziver-quorin", "program"), File("Ziver Quorin/stage-identity.json", padded(size))};
    };
    // The two sizes stand on either side of the limit: 8192 bytes, 8 times 1024, is still read,
    // and one byte more is refused, with the message for another program rather than the one for
    // an incomplete update.
    EXPECT_EQ(Refusal(release(8193)), Tamsel::UpdateIdentity::OtherProgramMessage);
    fs::remove_all(staging);
    fs::create_directory(staging);
    EXPECT_NO_THROW(Unpack(release(8192)));
}

TEST(UpdateInstallIdentity, OnlyANewerBuildOfThisProgramForThisRuntimeWithItsFileListsIsAccepted)
{
    const Orvane::Core::Json good = Orvane::Core::Json::parse(Identity(1129));
    // Changes one key in a copy of the good identity, so each row differs from an accepted
    // identity in one point and no row affects another.
    const auto changed = [&](const char* key, Orvane::Core::Json value) {
        Orvane::Core::Json identity = good;
        identity[key] = std::move(value);
        return identity;
    };
    const auto without = [&](const char* key) {
        Orvane::Core::Json identity = good;
        identity.erase(key);
        return identity;
    };
    // The build in the identity must equal the last number of the version and exceed the installed
    // 1128. Version 1.1.1128 is therefore refused although 1.1 is above 1.0: only the build
    // decides. 1129.0 has the right value but the wrong JSON type, and the largest unsigned 64-bit
    // number does not fit a signed one, so both check that the build is read as an integer without
    // a silent conversion.
    const struct {
        const char* name;
        Orvane::Core::Json identity;
        std::string version;
        bool accepted;
    } rows[] {
        {"the release's own build", good, "1.0.0.1129", true},
        {"a three-part version gives its third number as the build", good, "1.0.1129", true},
        {"build differs from the release's", changed("build", 1130), "1.0.1129", false},
        {"build as text", changed("build", "1129"), "1.0.1129", false},
        {"build as a floating number", changed("build", 1129.0), "1.0.1129", false},
        {"build beyond 64 bits", changed("build", std::numeric_limits<std::uint64_t>::max()), "1.0.1129", false},
        {"no build", without("build"), "1.0.1129", false},
        {"the Windows runtime", changed("rid", "win-x64"), "1.0.1129", false},
        {"another product", changed("productId", "com.orvane.other"), "1.0.1129", false},
        {"the installed release again", changed("build", 1128), "1.0.1128", false},
        {"a newer version with the same build", changed("build", 1128), "1.1.1128", false},
        {"an older release", changed("build", 1127), "1.0.1127", false},
        {"an unreadable version", good, "1.0", false},
        {"not an object", Orvane::Core::Json::array({good}), "1.0.1129", false},
        {"the program not executable", changed("executables", Orvane::Core::Json::array({"tool"})), "1.0.1129", false},
        {"no executables", without("executables"), "1.0.1129", false},
        {"no file list", without("files"), "1.0.1129", false},
        {"a file list of numbers", changed("files", Orvane::Core::Json::array({1})), "1.0.1129", false},
        {"a listed path leading up", changed("files", Orvane::Core::Json::array({"../ziver-quorin"})), "1.0.1129", false},
        {"a listed absolute path", changed("files", Orvane::Core::Json::array({"/etc/passwd"})), "1.0.1129", false},
        {"a listed path with a line feed", changed("files", Orvane::Core::Json::array({"a\nb"})), "1.0.1129", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string message = MessageOf<InvalidDataError>(
            [&] { ProgramUpdates::ValidateIdentity(row.identity, row.version, "linux-x64", "1.0.1128"); });
        // An accepted row throws nothing and yields an empty text. All refusals share one message,
        // so the row's name in the trace is what tells which rule failed.
        EXPECT_EQ(message, row.accepted ? "" : "Обновление для другой программы");
    }
}

}
