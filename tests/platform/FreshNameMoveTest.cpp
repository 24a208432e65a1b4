// Moves that never replace: a free name takes the file, a taken one (even by a dangling link) keeps both.
#include "platform/files/FreshNameMove.h"

#include "platform/IoError.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace FreshNameMove = Orvane::Platform::FreshNameMove;

TEST(FreshNameMove, AFreeNameTakesTheFileAndATakenOneKeepsBoth)
{
    TempFolder folder;
    const std::string source = folder.Write("staged/a", "new");
    const std::string store = folder.Folder("store");

    EXPECT_TRUE(FreshNameMove::Move(source, store + "/a"));
    EXPECT_EQ(TempFolder::Read(store + "/a"), "new");
    EXPECT_FALSE(std::filesystem::exists(source));

    // The second name is a dangling link. An existence check that follows links would call it
    // free, yet the move has to treat it as taken.
    for (const std::string& taken : {folder.Write("store/b", "old"), folder.Link("store/c", folder.Path("nowhere"))}) {
        SCOPED_TRACE(taken);
        const std::string staged = folder.Write("staged/x", "staged");
        EXPECT_FALSE(FreshNameMove::Move(staged, taken));
        // A refused move leaves the staged file where it was, with its content.
        EXPECT_EQ(TempFolder::Read(staged), "staged");
    }
    EXPECT_EQ(TempFolder::Read(store + "/b"), "old");

    // A missing source is an error, not a taken name: false is kept for the case where the target
    // exists.
    EXPECT_THROW(FreshNameMove::Move(folder.Path("staged/missing"), store + "/d"), Orvane::Platform::IoError);
}
