// Lexical path handling: normalisation, parents and containment.
#include "platform/files/PathText.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace PathText = Orvane::Platform::PathText;

// Feeds fixed paths to the path functions and compares the resulting text, so that only the
// current folder, which relative paths count from, is taken from the system.
TEST(PathText, AbsoluteNormalises)
{
    struct Row {
        const char* path;
        const char* expected;
    };
    const Row rows[] = {
        {"/", "/"},
        {"/a/b", "/a/b"},
        {"/a//b/", "/a/b"},
        {"/a/./b/.", "/a/b"},
        {"/a/b/../c", "/a/c"},
        {"/../..", "/"},
        {"/a/../../b", "/b"},
        {"//a", "/a"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(PathText::Absolute(row.path), row.expected);
    }
}

TEST(PathText, RelativePathsCountFromTheCurrentFolder)
{
    const std::string current = std::filesystem::current_path().string();
    EXPECT_EQ(PathText::Absolute("x/../y"), PathText::Join(current, "y"));
    EXPECT_EQ(PathText::Absolute(""), current);
}

TEST(PathText, ParentFileNameAndContainment)
{
    EXPECT_EQ(PathText::Parent("/a/b"), "/a");
    EXPECT_EQ(PathText::Parent("/a"), "/");
    // The root has neither a parent nor a file name, and both come back as empty text.
    EXPECT_EQ(PathText::Parent("/"), "");
    EXPECT_EQ(PathText::FileName("/a/b.ov"), "b.ov");
    EXPECT_EQ(PathText::FileName("/"), "");
    EXPECT_EQ(PathText::Join("/", "a"), "/a");
    EXPECT_EQ(PathText::Join("/a", ""), "/a/");

    EXPECT_TRUE(PathText::IsInside("/dev", "/dev"));
    EXPECT_TRUE(PathText::IsInside("/dev/null", "/dev"));
    // /device/x starts with the same four characters as /dev, so comparing prefixes is not enough:
    // the match has to end at a separator.
    EXPECT_FALSE(PathText::IsInside("/device/x", "/dev"));
    EXPECT_TRUE(PathText::IsInside("/anything", "/"));
}
