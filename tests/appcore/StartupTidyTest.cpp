// The tidy of runtime/temp: what is more than a day old goes, what was touched within the day stays,
// links to files go at once, and a temp folder that cannot be trusted is left alone.
#include "appcore/host/start/StartupTidy.h"

#include "documents/paths/Paths.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;

class StartupTidyTest : public testing::Test {
protected:
    // Sets the entry's own last write time (a link's target's: the tidy reads times through links).
    void Age(const std::string& relative, Clock::duration age) const
    {
        fs::last_write_time(temp.Path(relative), std::chrono::file_clock::from_sys(now - age));
    }

    static bool Exists(const std::string& path) { return fs::exists(fs::symlink_status(path)); }

    const Clock::time_point now = Clock::now();
    const TempFolder temp {Tamsel::Paths::At("runtime/temp"), {Tamsel::Paths::At("runtime"), Tamsel::Paths::At("")}};
    const TempFolder elsewhere;
};

TEST_F(StartupTidyTest, EntriesOlderThanADayGoAndEverythingTouchedSinceStays)
{
    temp.Write("23-hours.tmp", "recent");
    Age("23-hours.tmp", 23h);
    temp.Write("25-hours.tmp", "old");
    Age("25-hours.tmp", 25h);
    // A folder older than a day with one recent file in it.
    temp.Write("old-folder/deep/recent.tmp", "recent");
    Age("old-folder/deep/recent.tmp", 1h);
    Age("old-folder/deep", 25h);
    Age("old-folder", 25h);
    // A recent folder is kept on its own time, whatever its content.
    temp.Write("recent-folder/old.tmp", "old");
    Age("recent-folder/old.tmp", 48h);
    Age("recent-folder", 2h);
    // A whole tree older than a day.
    temp.Write("old-tree/deep/old.tmp", "old");
    Age("old-tree/deep/old.tmp", 30h);
    Age("old-tree/deep", 30h);
    Age("old-tree", 30h);
    // Links: to a file (recent itself), to a folder, and to nothing.
    const std::string target = elsewhere.Write("target.txt", "kept");
    temp.Link("file-link", target);
    temp.Link("folder-link", elsewhere.Folder("folder"));
    temp.Link("dangling-link", elsewhere.Path("missing"));

    Tamsel::StartupTidy::Run(now);

    for (const char* kept : {"23-hours.tmp", "old-folder/deep/recent.tmp", "recent-folder/old.tmp", "folder-link"}) {
        EXPECT_TRUE(Exists(temp.Path(kept))) << kept;
    }
    for (const char* gone : {"25-hours.tmp", "old-tree", "file-link", "dangling-link"}) {
        EXPECT_FALSE(Exists(temp.Path(gone))) << gone;
    }
    EXPECT_EQ(TempFolder::Read(target), "kept");
    EXPECT_TRUE(fs::is_directory(elsewhere.Path("folder")));
}

TEST_F(StartupTidyTest, ALinkOnTheTempPathEndsTheTidyUntouched)
{
    const std::string outside = elsewhere.Write("old.tmp", "old");
    fs::last_write_time(outside, std::chrono::file_clock::from_sys(now - 48h));
    fs::remove(temp.Path());
    fs::create_symlink(elsewhere.Path(), temp.Path());
    EXPECT_NO_THROW(Tamsel::StartupTidy::Run(now));
    EXPECT_TRUE(Exists(outside));
    fs::remove(temp.Path());

    // No temp folder at all: nothing to do.
    EXPECT_NO_THROW(Tamsel::StartupTidy::Run(now));
}

}
