// view-badges.json: what it reads as, what leaves the hints alone, and its exact bytes.
#include "appcore/shell/ViewBadgesFile.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace Tamsel {
namespace {

TEST(ViewBadgesFile, LiesBesideTheSettings)
{
    // Only the last part of the path is replaced. The path is worked out as text, so neither file
    // has to exist.
    EXPECT_EQ(ViewBadgesFile::PathBeside("/p/runtime/profile/settings.json"), "/p/runtime/profile/view-badges.json");
}

TEST(ViewBadgesFile, WhatAFileReadsAs)
{
    const TempFolder folder;
    struct Row {
        const char* Name;
        std::string Content;
        std::optional<bool> Read;
    };
    // A valid object without the key means that badges are on, while content of the wrong shape
    // gives no answer at all. The JSON text is 16 bytes long, so the padding brings the totals to
    // exactly 1,023 and 1,024: the limit itself is already too large.
    const Row rows[] = {
        {"off", R"({"badges":false})", false},
        {"on", R"({"badges":true})", true},
        {"no key", "{}", true},
        {"an array", "[]", std::nullopt},
        {"a string", R"({"badges":"no"})", std::nullopt},
        {"not JSON", "{badges", std::nullopt},
        {"1,023 bytes", R"({"badges":false})" + std::string(1023 - 16, ' '), false},
        {"1,024 bytes", R"({"badges":false})" + std::string(1024 - 16, ' '), std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(ViewBadgesFile::Read(folder.Write("view-badges.json", row.Content)), row.Read);
    }
    // A missing file gives no answer, like an unreadable one, and does not throw.
    EXPECT_EQ(ViewBadgesFile::Read(folder.Path("none.json")), std::nullopt);
}

TEST(ViewBadgesFile, IsWrittenCompact)
{
    const TempFolder folder;
    const std::string path = folder.Path("view-badges.json");
    ViewBadgesFile::Write(path, true);
    EXPECT_EQ(TempFolder::Read(path), R"({"badges":true})");
    // The second write goes over an existing file and must replace all of its content.
    ViewBadgesFile::Write(path, false);
    EXPECT_EQ(TempFolder::Read(path), R"({"badges":false})");
    EXPECT_EQ(ViewBadgesFile::Read(path), false);
}

TEST(ViewBadgesFile, AWriteThatCannotBeDoneFails)
{
    const TempFolder folder;
    // The missing parent folder is not created, and the caller learns of the failure by an
    // exception, unlike with Read.
    EXPECT_ANY_THROW(ViewBadgesFile::Write(folder.Path("missing/view-badges.json"), true));
}

}
}
