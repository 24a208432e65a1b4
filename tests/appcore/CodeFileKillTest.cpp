// A code file loaded and read again by a copy of the program killed at random moments: the store
// holds the file's old reading or its whole new one, never a part, and reading it again gives the
// same store as a refresh nobody killed.
#include "HonestStoreKillSupport.h"

#include "appcore/codes/store/StoreRecords.h"
#include "documents/paths/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace CodeFileKillTests {

constexpr int RefreshKills = 30;
constexpr int FileCodes = 60'000;

// The loaded files as the store keeps them: name and keys per product.
std::vector<std::pair<std::string, Tamsel::HonestFile::KeyLists>> FileKeys(const Tamsel::HonestCodeStore::Data& content)
{
    std::vector<std::pair<std::string, Tamsel::HonestFile::KeyLists>> files;
    for (const Tamsel::HonestFile& file : content.Files) {
        files.emplace_back(file.Name, file.Keys);
    }
    return files;
}

TEST(CodeFileKill, ARefreshKilledLeavesTheOldReadingOrTheWholeNewOne)
{
    StoreKill::StoreLane lane(20261220);
    lane.FreshStore(10);
    // Half the codes stay, a quarter go (still free: removed), a quarter are new.
    std::string before;
    std::string after;
    for (int n = 0; n < FileCodes; ++n) {
        before += StoreKill::MarkingCode('p', n) + "\r\n";
        if (n < FileCodes / 2) {
            after += StoreKill::MarkingCode('p', n) + "\r\n";
        }
        if (n < FileCodes / 4) {
            after += StoreKill::MarkingCode('q', n) + "\r\n";
        }
    }
    const std::string file = lane.Folder().Write("codes.csv", before);
    lane.RunToEnd({"load", file}, lane.NewTrace());
    lane.Folder().Write("codes.csv", after);
    const std::string store = lane.StorePath();
    const std::string old = TempFolder::Read(store);
    const auto oldContent = lane.Content();
    ASSERT_EQ(oldContent->Files.size(), 1U);
    const auto putBack = [&] {
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(store).parent_path())) {
            const std::string name = entry.path().filename().string();
            if (Tamsel::Paths::StagingName(name) || name.starts_with("honest-codes.json.previous")) {
                std::filesystem::remove(entry.path());
            }
        }
        lane.Folder().Write(std::filesystem::relative(store, lane.Folder().Path()).string(), old);
    };

    const auto started = std::chrono::steady_clock::now();
    lane.RunToEnd({"refresh", file}, lane.NewTrace());
    auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    const auto whole = lane.Content();
    ASSERT_EQ(whole->Products.front().Codes.size(), static_cast<std::size_t>(10 + FileCodes / 2 + FileCodes / 4));
    int killed = 0;
    int renewed = 0;
    for (int run = 0; run < RefreshKills && !testing::Test::HasFailure(); ++run) {
        SCOPED_TRACE("refresh " + std::to_string(run));
        putBack();
        // Reading and checking the lines come first, the write last; some runs outlive it.
        const auto delay = std::chrono::microseconds(
            std::uniform_int_distribution<std::int64_t>(took.count() / 3, took.count() * 13 / 10)(lane.Random()));
        const auto driver = lane.Start({"refresh", file}, lane.NewTrace());
        const StoreKill::Ending ending = StoreKill::StoreLane::KillAfter(*driver, delay);
        EXPECT_TRUE(ending.killed || ending.status == 0) << "the refresh ended with " << ending.status;
        killed += ending.killed ? 1 : 0;
        const auto now = lane.Content();
        if (TempFolder::Read(store) == old) {
            continue;
        }
        ++renewed;
        EXPECT_EQ(now->Products, whole->Products) << "neither the old reading nor the whole new one";
        EXPECT_EQ(FileKeys(*now), FileKeys(*whole));
        if (run % 5 == 0) {
            lane.RunToEnd({"refresh", file}, lane.NewTrace());
            EXPECT_EQ(lane.Content()->Products, whole->Products) << "reading again gave another store";
        }
    }
    EXPECT_GT(killed, 0) << "no refresh was killed";
    std::cout << "refreshes killed: " << killed << " of " << RefreshKills << ", the new reading left by " << renewed << "\n";
}

}
