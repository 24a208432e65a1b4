// The one-time move of the legacy data folder: when it happens, what arrives, and what a failed
// check leaves behind.
#include "appcore/host/start/CustomerDataMove.h"

#include "platform/IoError.h"
#include "support/Failures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;
namespace CustomerDataMove = Tamsel::CustomerDataMove;

// The unnamed stream closes at the end of the statement, so the new content is in the file before
// the move goes on to check it.
void Overwrite(const std::string& file, std::string_view content)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
}

// An application-data folder with a legacy "Orvane" folder of a few files, a link and an empty
// folder, and the private root's path beside it.
class CustomerDataMoveTest : public testing::Test {
protected:
    // The tree holds one of each thing the copy has to deal with: nested files, a non-ASCII name
    // with 10000 bytes, a file at the top, an empty folder, and a link leading out of the tree.
    CustomerDataMoveTest()
    {
        data.Write("Orvane/runtime/profile/settings.json", R"({"theme":"Dark"})");
        data.Write("Orvane/runtime/documents/Этикетка.ov", std::string(10000, 'x'));
        data.Write("Orvane/top.txt", "top");
        data.Folder("Orvane/runtime/empty");
        data.Link("Orvane/runtime/outside", elsewhere.Write("secret.txt", "secret"));
    }

    // Asks about the entry itself without following a link. A plain exists() would call a dangling
    // link absent.
    static bool Exists(const std::string& path) { return fs::exists(fs::symlink_status(path)); }

    // The move is really a copy: whether it succeeds, is skipped or fails, the legacy files and
    // the link must still be there.
    void ExpectLegacyUntouched() const
    {
        EXPECT_EQ(TempFolder::Read(data.Path("Orvane/runtime/profile/settings.json")), R"({"theme":"Dark"})");
        EXPECT_EQ(TempFolder::Read(data.Path("Orvane/top.txt")), "top");
        EXPECT_TRUE(fs::is_symlink(data.Path("Orvane/runtime/outside")));
    }

    const TempFolder data;
    const TempFolder elsewhere;
    // Declared after the folder it is built from. Run gets this path alone and finds "Orvane"
    // beside it, and the path is left unmade so that each test decides what stands there.
    const std::string root = data.Path("Ziver Quorin");
};

TEST_F(CustomerDataMoveTest, AnEmptyRootTreeIsReplacedByAVerifiedCopyOfTheLegacyFolder)
{
    // Folders without a file in them, however deep, still count as an empty root, so the move goes
    // ahead.
    data.Folder("Ziver Quorin/runtime/profile/deeper");
    data.Folder("Ziver Quorin/evidence");
    CustomerDataMove::Run(root);

    EXPECT_EQ(TempFolder::Read(data.Path("Ziver Quorin/runtime/profile/settings.json")), R"({"theme":"Dark"})");
    EXPECT_EQ(TempFolder::Read(data.Path("Ziver Quorin/runtime/documents/Этикетка.ov")), std::string(10000, 'x'));
    EXPECT_EQ(TempFolder::Read(data.Path("Ziver Quorin/top.txt")), "top");
    EXPECT_TRUE(fs::is_directory(data.Path("Ziver Quorin/runtime/empty")));
    // Links are not carried over, and the old empty folders are gone.
    EXPECT_FALSE(Exists(data.Path("Ziver Quorin/runtime/outside")));
    EXPECT_FALSE(Exists(data.Path("Ziver Quorin/runtime/profile/deeper")));
    EXPECT_FALSE(Exists(data.Path("Ziver Quorin/evidence")));
    // The copy is built under this name beside the root, and nothing of it may remain once the
    // root is in place.
    EXPECT_FALSE(Exists(root + ".moving"));
    ExpectLegacyUntouched();
}

TEST_F(CustomerDataMoveTest, ARootHoldingAnyFileKeepsTheLegacyFolderOut)
{
    // The one file lies three folders down, so the search for content has to go through the whole
    // tree and not just its top.
    data.Write("Ziver Quorin/runtime/profile/deeper/one.txt", "mine");
    CustomerDataMove::Run(root);
    EXPECT_EQ(TempFolder::Read(data.Path("Ziver Quorin/runtime/profile/deeper/one.txt")), "mine");
    EXPECT_FALSE(Exists(data.Path("Ziver Quorin/top.txt")));

    // A link counts as content too: it may lead to a file.
    fs::remove_all(root);
    data.Link("Ziver Quorin/runtime/link", elsewhere.Path("secret.txt"));
    CustomerDataMove::Run(root);
    EXPECT_FALSE(Exists(data.Path("Ziver Quorin/top.txt")));
    ExpectLegacyUntouched();
}

TEST_F(CustomerDataMoveTest, WithoutALegacyFolderNothingIsMade)
{
    fs::remove_all(data.Path("Orvane"));
    CustomerDataMove::Run(root);
    EXPECT_FALSE(Exists(root));
}

TEST_F(CustomerDataMoveTest, ALeftoverStagingFolderIsReplaced)
{
    // What an interrupted move could leave. The stale top.txt would show a copy that skips
    // existing files, and the extra file one that merges into the old folder.
    data.Write("Ziver Quorin.moving/top.txt", "stale");
    data.Write("Ziver Quorin.moving/stale-only.txt", "stale");
    CustomerDataMove::Run(root);
    EXPECT_EQ(TempFolder::Read(data.Path("Ziver Quorin/top.txt")), "top");
    EXPECT_FALSE(Exists(data.Path("Ziver Quorin/stale-only.txt")));
    EXPECT_FALSE(Exists(root + ".moving"));
}

TEST_F(CustomerDataMoveTest, ACopyThatNoLongerMatchesFailsAndLeavesNoStagingFolder)
{
    // Relative to the root, because the failure message ends with this relative path.
    const std::string settings = "runtime/profile/settings.json";
    struct Row {
        const char* change;
        // Called with the staging folder after the copy and before the check, which is the moment
        // at which the rows below spoil the copy.
        std::function<void(const std::string& staging)> afterCopy;
    };
    // The first row is the reason for comparing hashes: "Lite" for "Dark" keeps the length at 16
    // bytes, so sizes alone would agree. The second row has 18 bytes and differs already in size.
    const Row rows[] {
        {"same length, other bytes",
            [&](const std::string& staging) { Overwrite(staging + "/" + settings, R"({"theme":"Lite"})"); }},
        {"longer", [&](const std::string& staging) { Overwrite(staging + "/" + settings, "{}  {}  {}  {}  {}"); }},
        {"missing", [&](const std::string& staging) { fs::remove(staging + "/" + settings); }},
        {"a folder in its place",
            [&](const std::string& staging) {
                // The file has to go first, because create_directory makes no folder where a file
                // stands.
                fs::remove(staging + "/" + settings);
                fs::create_directory(staging + "/" + settings);
            }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        EXPECT_EQ(TestSupport::MessageOf<Orvane::Platform::IoError>([&] { CustomerDataMove::Run(root, row.afterCopy); }),
            std::string(CustomerDataMove::MismatchMessage) + settings);
        EXPECT_FALSE(Exists(root + ".moving"));
        // With no root left behind, a later start can try the move again. The next row relies on
        // this too, since it copies afresh from the same legacy folder.
        EXPECT_FALSE(Exists(root));
        ExpectLegacyUntouched();
    }
}

TEST_F(CustomerDataMoveTest, HasLinkLooksFromTheEntryUpToTheRootOnly)
{
    const std::string legacy = data.Path("Orvane");
    data.Link("Orvane/runtime/folder-link", data.Path("Orvane/runtime/profile"));
    EXPECT_FALSE(CustomerDataMove::HasLink(legacy + "/runtime/profile/settings.json", legacy));
    EXPECT_TRUE(CustomerDataMove::HasLink(legacy + "/runtime/outside", legacy));
    // Here the entry is an ordinary file and the link is a folder on the way to it, so every step
    // between entry and root must be looked at.
    EXPECT_TRUE(CustomerDataMove::HasLink(legacy + "/runtime/folder-link/settings.json", legacy));
    // A link above the root is not the root's concern.
    const std::string linkedRoot = data.Link("linked-orvane", legacy);
    EXPECT_FALSE(CustomerDataMove::HasLink(linkedRoot + "/top.txt", linkedRoot));
}

TEST_F(CustomerDataMoveTest, HashIsTheFilesSha256)
{
    // The digest is written in lower-case hexadecimal, and an empty file has a digest like any
    // other instead of being an error.
    EXPECT_EQ(CustomerDataMove::Hash(data.Write("abc.txt", "abc")),
        "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(CustomerDataMove::Hash(data.Write("empty.txt", "")),
        "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

}
