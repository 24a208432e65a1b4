// The private runtime folder: where it is, how it is made, and what is refused as not private.
#include "platform/system/RuntimeFolder.h"

#include "PlatformTestSupport.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace RuntimeFolder = Orvane::Platform::RuntimeFolder;

// Checks how the runtime folder is chosen and how it is prepared. Choose takes XDG_RUNTIME_DIR
// when it holds an absolute path and otherwise returns the fallback it was given. Prepare makes a
// folder that is not there, accepts one that is private already, and throws an IoError for the
// cases refused here, with an errno that tells the reasons apart.
TEST(RuntimeFolder, FollowsTheXdgRule)
{
    {
        PlatformTestSupport::ScopedVariable runtime("XDG_RUNTIME_DIR", "/run/user/1000");
        EXPECT_EQ(RuntimeFolder::Choose("/fallback"), "/run/user/1000");
    }
    {
        PlatformTestSupport::ScopedVariable runtime("XDG_RUNTIME_DIR", "relative/run");
        EXPECT_EQ(RuntimeFolder::Choose("/fallback"), "/fallback");
    }
    PlatformTestSupport::ScopedVariable runtime("XDG_RUNTIME_DIR", nullptr);
    EXPECT_EQ(RuntimeFolder::Choose("/fallback"), "/fallback");
}

TEST(RuntimeFolder, IsMadeClosedToOthersWithTheFoldersAboveIt)
{
    TempFolder folder;
    const std::string runtime = folder.Path("root/runtime/handover");
    RuntimeFolder::Prepare(runtime);
    struct stat info {};
    ASSERT_EQ(stat(runtime.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // Made already: accepted as it is.
    EXPECT_NO_THROW(RuntimeFolder::Prepare(runtime));
}

TEST(RuntimeFolder, RefusesWhatIsNotPrivate)
{
    struct Case {
        const char* what;
        // Builds the case inside a fresh TempFolder and returns the path to prepare, so no case
        // sees what another one made.
        std::function<std::string(const TempFolder&)> make;
        std::errc expected;
    };
    // One bit too many is enough: 0701 gives others no more than the right to pass through, and is
    // refused.
    const Case cases[] {
        {"open to the group", [](const TempFolder& f) { const auto p = f.Folder("g"); chmod(p.c_str(), 0750); return p; },
            std::errc::permission_denied},
        {"open to others", [](const TempFolder& f) { const auto p = f.Folder("o"); chmod(p.c_str(), 0701); return p; },
            std::errc::permission_denied},
        {"a link to a private folder",
            [](const TempFolder& f) {
                // The target is private and would be accepted by its own path, so the refusal is
                // about the link.
                const auto target = f.Folder("private");
                chmod(target.c_str(), 0700);
                return f.Link("link", target);
            },
            std::errc::too_many_symbolic_link_levels},
        {"a file", [](const TempFolder& f) { return f.Write("file", ""); }, std::errc::not_a_directory},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        TempFolder folder;
        const std::string path = row.make(folder);
        EXPECT_EQ(PlatformTestSupport::ErrorOf([&] { RuntimeFolder::Prepare(path); }), row.expected);
    }
}

TEST(RuntimeFolder, RefusesAFolderOfAnotherUser)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "giving a folder to another user needs root";
    }
    TempFolder folder;
    const std::string path = folder.Folder("theirs");
    // The mode is private, so the owner is what gets refused, with EPERM where an open mode gives
    // EACCES.
    chmod(path.c_str(), 0700);
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    EXPECT_EQ(PlatformTestSupport::ErrorOf([&] { RuntimeFolder::Prepare(path); }), std::errc::operation_not_permitted);
}
