// The private data root, stored relative paths, contained paths, real paths and link refusal.
#include "documents/paths/Paths.h"

#include "StorageTestEnvironment.h"
#include "support/TempFolder.h"

#include "core/services/TamselError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using Tamsel::Paths;

namespace {

// Hands back the refusal code so a test can compare it in one line. A normal return gives "no
// failure", which cannot be mistaken for a code, and an exception of another type passes through
// and fails the test.
std::string RootCodeOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Tamsel::TamselError& failure) {
        // Checked here so that each refusal caught in this file is also shown to name no field.
        EXPECT_EQ(failure.Field(), "");
        return failure.Code();
    }
    return "no failure";
}

// Built from the resolved data home, so a comparison with Paths::Root() fails if a link is still
// left in the kept root.
std::string ExpectedRoot()
{
    return StorageTestEnvironment::DataHomeReal() + "/Ziver Quorin";
}

// Removes whatever a test made at the data root.
struct RootCleanup {
    // remove_all does not follow a link, so if a test stops while the root is a link, the link
    // goes and the folder behind it is left to its own TempFolder. A root that does not exist is
    // no error.
    ~RootCleanup() { std::filesystem::remove_all(ExpectedRoot()); }
};

}

TEST(PathsRoot, IsTheRealPathOfTheProductFolder)
{
    // CustomerRoot keeps the application-data path with its link, while Root gives the same folder
    // with the link resolved.
    EXPECT_EQ(Paths::CustomerRoot(), StorageTestEnvironment::DataHomeLink() + "/Ziver Quorin");
    // The link in the application-data path is resolved once, so the kept root has none.
    EXPECT_EQ(Paths::Root(), ExpectedRoot());
    EXPECT_FALSE(std::filesystem::exists(ExpectedRoot())) << "the root is never created by Paths";
}

TEST(PathsRoot, ALinkMadeLaterIsRefused)
{
    RootCleanup cleanup;
    // Kept before the link exists; a link present at the first use would simply be resolved.
    ASSERT_EQ(Paths::Root(), ExpectedRoot());
    TempFolder elsewhere;
    // The link takes the root's own name and leads to a folder that exists, so the refusal is
    // about the link and not about a missing target.
    std::filesystem::create_symlink(elsewhere.Path(), ExpectedRoot());
    // The root is already kept at this point, so this shows that the check for a link runs again
    // on a later call.
    EXPECT_EQ(RootCodeOf([] { Paths::Root(); }), "SYMLINK_REFUSED");
    EXPECT_EQ(RootCodeOf([] { Paths::At("runtime/temp"); }), "SYMLINK_REFUSED");
    // Removes the link alone. Root then answers as before, so a refusal is not remembered.
    std::filesystem::remove(ExpectedRoot());
    EXPECT_EQ(Paths::Root(), ExpectedRoot());
}

TEST(PathsRoot, AtJoinsBelowTheRootOrTheProgramFolder)
{
    EXPECT_EQ(Paths::At("runtime/profile/settings.json"), ExpectedRoot() + "/runtime/profile/settings.json");
    // A path below fixtures belongs to the program folder, and the expected side is canonical
    // because the result has its links resolved.
    EXPECT_EQ(Paths::At("fixtures/sample.ov"), std::filesystem::canonical(ZQ_BIN_DIR).string() + "/fixtures/sample.ov");
    // The first folder name must match as a whole: fixturesque merely starts with the same
    // letters, so it stays below the data root.
    EXPECT_EQ(Paths::At("fixturesque"), ExpectedRoot() + "/fixturesque");
}

TEST(PathsRoot, CheckedAcceptsOnlyWhatLiesStrictlyInside)
{
    RootCleanup cleanup;
    const std::string root = ExpectedRoot();
    struct Row {
        std::string path;
        const char* code; // empty: accepted
    };
    // Both allowed folders are passed for each row. The folder itself is refused with or without a
    // closing slash, because the path must name something below it. The row with runtime/temporary
    // shows that a plain text prefix is not enough, and the row with .. leaves runtime/temp
    // although it starts there.
    const Row rows[] = {
        {root + "/runtime/temp/a.pdf", ""},
        {root + "/runtime/documents/deep/er/a.ov", ""},
        {root + "/runtime/temp", "PATH_OUTSIDE_STAGE"},
        {root + "/runtime/temp/", "PATH_OUTSIDE_STAGE"},
        {root + "/runtime/temporary/a.pdf", "PATH_OUTSIDE_STAGE"},
        {root + "/runtime/temp/../profile/a.json", "PATH_OUTSIDE_STAGE"},
        {root + "/runtime/profile/a.json", "PATH_OUTSIDE_STAGE"},
        // A differently cased folder is another folder on this file system.
        {root + "/Runtime/Temp/a.pdf", "PATH_OUTSIDE_STAGE"},
        {"/tmp/a.pdf", "PATH_OUTSIDE_STAGE"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        if (*row.code == '\0') {
            EXPECT_EQ(Paths::Checked(row.path, {"runtime/temp", "runtime/documents"}), row.path);
        } else {
            EXPECT_EQ(RootCodeOf([&] { Paths::Checked(row.path, {"runtime/temp", "runtime/documents"}); }), row.code);
        }
    }

    TempFolder elsewhere;
    std::filesystem::create_directories(root + "/runtime/temp");
    std::filesystem::create_symlink(elsewhere.Path(), root + "/runtime/temp/linked");
    // As text this path lies inside runtime/temp, so the code is SYMLINK_REFUSED and not
    // PATH_OUTSIDE_STAGE. The file a.pdf does not exist; the linked folder above it is enough.
    EXPECT_EQ(RootCodeOf([&] { Paths::Checked(root + "/runtime/temp/linked/a.pdf", {"runtime/temp"}); }), "SYMLINK_REFUSED");
}

TEST(PathsRoot, RealPathResolvesEveryLink)
{
    TempFolder folder;
    const std::string target = folder.Write("real/inner/file.ov", "x");
    folder.Link("absolute", folder.Path("real"));
    // A relative target counts from the folder that holds the link: real/relative leads to
    // real/inner/../inner, which is real/inner.
    folder.Link("real/relative", "inner/../inner");
    // Two links in a row: up/back leads to up/../real/relative, and that link leads on to
    // real/inner.
    folder.Link("up/back", "../real/relative");

    EXPECT_EQ(Paths::RealPath(folder.Path("absolute/inner/file.ov")), target);
    EXPECT_EQ(Paths::RealPath(folder.Path("real/relative/file.ov")), target);
    EXPECT_EQ(Paths::RealPath(folder.Path("up/back/file.ov")), target);
    // Missing parts are kept as written; a dangling link still leads to its target's path.
    EXPECT_EQ(Paths::RealPath(folder.Path("absolute/missing/x.ov")), folder.Path("real/missing/x.ov"));
    folder.Link("dangling", "gone/x");
    EXPECT_EQ(Paths::RealPath(folder.Path("dangling")), folder.Path("gone/x"));
    EXPECT_EQ(Paths::RealPath(folder.Path("real/./inner/../inner/file.ov")), target);
}

TEST(PathsRoot, RealPathFollowsAtMost32NestedLinks)
{
    TempFolder folder;
    const std::string file = folder.Write("file", "x");
    // link-i points at link-(i+1); the last one at the file.
    constexpr int Links = 33;
    for (int i = 1; i <= Links; ++i) {
        // The chain is made from the front, so a link dangles until the next one is made; creating
        // a symbolic link does not need its target.
        folder.Link("link-" + std::to_string(i), i == Links ? file : folder.Path("link-" + std::to_string(i + 1)));
    }
    // From link-2 to link-33 there are 32 links, the most that is followed. Starting at link-1
    // makes 33 and is refused.
    EXPECT_EQ(Paths::RealPath(folder.Path("link-2")), file);
    EXPECT_EQ(RootCodeOf([&] { Paths::RealPath(folder.Path("link-1")); }), "SYMLINK_REFUSED");

    folder.Link("loop-a", folder.Path("loop-b"));
    folder.Link("loop-b", folder.Path("loop-a"));
    // A loop has no end to reach, and it is reported with the same code as a chain that is too
    // long.
    EXPECT_EQ(RootCodeOf([&] { Paths::RealPath(folder.Path("loop-a")); }), "SYMLINK_REFUSED");
}

TEST(PathsRoot, NoLinksLooksAtTheEntryAndEveryFolderAbove)
{
    TempFolder folder;
    const std::string file = folder.Write("real/file", "x");
    folder.Link("linked-folder", folder.Path("real"));
    folder.Link("real/linked-file", file);
    folder.Link("real/dangling", folder.Path("nowhere"));

    EXPECT_NO_THROW(Paths::NoLinks(file));
    // Missing entries are not links, so a path that does not exist yet passes.
    EXPECT_NO_THROW(Paths::NoLinks(folder.Path("real/missing/deeper")));
    EXPECT_EQ(RootCodeOf([&] { Paths::NoLinks(folder.Path("linked-folder/file")); }), "SYMLINK_REFUSED");
    // The last part is missing, yet the link above it still counts.
    EXPECT_EQ(RootCodeOf([&] { Paths::NoLinks(folder.Path("linked-folder/missing")); }), "SYMLINK_REFUSED");
    EXPECT_EQ(RootCodeOf([&] { Paths::NoLinks(folder.Path("real/linked-file")); }), "SYMLINK_REFUSED");
    // The link itself has to be looked at: a check that followed it would find nothing there and
    // take the entry for a missing one.
    EXPECT_EQ(RootCodeOf([&] { Paths::NoLinks(folder.Path("real/dangling")); }), "SYMLINK_REFUSED");
}
