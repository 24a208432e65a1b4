// Recorded outputs judged by what their files show: published ones settle their ranges, unpublished
// ones give them back and lose their stage, and one whose files cannot tell yet stays recorded.
#include "appcore/output/FieldCounterStore.h"

#include "support/TempFolder.h"

#include "core/digests/Sha256.h"
#include "core/json/Json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace {

using Orvane::Core::Json;
using Tamsel::FieldCounterStore;

constexpr const char* RecoveredId = "bb41912c-39db-4a01-a7d1-cb8019dfd754";
constexpr const char* RecoveredJob = "print-0123456789abcdef0123456789abcdef";
// The recorded digest is made from this text, so a file holding exactly this counts as the export
// and any other content does not.
constexpr const char* ExportedContent = "the exported labels";

// Gives the digest in capitals, the form the tests record. The cast to unsigned char is needed
// because toupper is undefined for negative values.
std::string ContentDigest(std::string_view text)
{
    Orvane::Core::Sha256 hash;
    hash.Update(std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
    std::string digest = hash.Final();
    std::transform(digest.begin(), digest.end(), digest.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return digest;
}

class FieldCounterRecoveryTest : public testing::Test {
protected:
    TempFolder folder;
    const std::string path = folder.Path("runtime/profile/field-counters.json");
    const std::string file = folder.Path("out/labels.pdf");
    const std::string stage = folder.Path("out/.tamsel-0123456789abcdef0123456789abcdef.tmp");
    const FieldCounterStore store {path};

    // The counter reserved 10..12 for the export, with its output recorded.
    std::string Recorded(bool returning) const
    {
        // Returning marks an output whose range is already being given back. The pass then ends at
        // 10 even if the file seems published.
        const Json root {{"version", 1},
            {"counters", {{RecoveredId, {{"next", 13}, {"pending", Json::array({{{"export", RecoveredJob}, {"previous", 10}}})}}}}},
            {"outputs", {{RecoveredJob, {{"file", file}, {"stage", stage}, {"digest", ContentDigest(ExportedContent)}, {"returning", returning}}}}}};
        return root.dump(-1, ' ', true);
    }
    // The file after a decided output: a plain number, with neither a pending range nor an outputs
    // section. 13 means that the range was used, 10 that it was given back.
    static std::string WithNumber(int next) { return Json {{"version", 1}, {"counters", {{RecoveredId, next}}}}.dump(); }
};

TEST_F(FieldCounterRecoveryTest, EachOutputIsJudgedByItsFiles)
{
    // None leaves no stage, Intact has the exported content, Changed has other content, Link is a
    // symbolic link to the right content, and Oversized is one byte over the limit.
    enum class Staged { None, Intact, Changed, Link, Oversized };
    struct Row {
        const char* name;
        bool returning;
        bool published;
        Staged staged;
        bool own;
        // The counter's number after the pass; none when the output stays recorded.
        std::optional<int> after;
    };
    // Without returning or own, a published file with the digest settles the range, and so does a
    // missing stage, since a rename takes the stage away. An intact stage without a published file
    // means the rename did not happen. With returning or own, a published file or a missing stage
    // no longer counts as success. A stage that is changed, linked or too large decides nothing in
    // the rows that have one, so the record stays.
    const Row rows[] = {
        {"published with the digest", false, true, Staged::None, false, 13},
        {"published, and the stage still there", false, true, Staged::Intact, false, 13},
        {"intact stage", false, false, Staged::Intact, false, 10},
        {"missing stage: the rename happened", false, false, Staged::None, false, 13},
        {"returning, stage missing", true, false, Staged::None, false, 10},
        {"returning, the published file is not believed", true, true, Staged::None, false, 10},
        {"returning, intact stage", true, false, Staged::Intact, false, 10},
        {"changed stage", false, false, Staged::Changed, false, std::nullopt},
        {"stage is a link", false, false, Staged::Link, false, std::nullopt},
        {"stage over 64 MiB", false, false, Staged::Oversized, false, std::nullopt},
        {"own: the published file is not believed", false, true, Staged::Intact, true, 10},
        {"own, stage missing", false, true, Staged::None, true, 10},
        {"own, changed stage", false, false, Staged::Changed, true, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Clears what the row before left. The folder is made again at once, because with the
        // folder missing no output would be judged.
        std::filesystem::remove_all(folder.Path("out"));
        std::filesystem::create_directories(folder.Path("out"));
        folder.Write("runtime/profile/field-counters.json", Recorded(row.returning));
        if (row.published) {
            folder.Write("out/labels.pdf", ExportedContent);
        }
        switch (row.staged) {
        case Staged::None: break;
        case Staged::Intact: folder.Write("out/.tamsel-0123456789abcdef0123456789abcdef.tmp", ExportedContent); break;
        case Staged::Changed: folder.Write("out/.tamsel-0123456789abcdef0123456789abcdef.tmp", "half of it"); break;
        case Staged::Link:
            folder.Write("elsewhere.pdf", ExportedContent);
            // The target has the right content, so only the link itself can keep the output
            // undecided.
            folder.Link("out/.tamsel-0123456789abcdef0123456789abcdef.tmp", folder.Path("elsewhere.pdf"));
            break;
        case Staged::Oversized:
            folder.Write("out/.tamsel-0123456789abcdef0123456789abcdef.tmp", ExportedContent);
            // 64 MiB is 67,108,864 bytes, and this is one more. Resizing spares the test from
            // writing that much data.
            std::filesystem::resize_file(stage, 67'108'865);
            break;
        }
        const std::string before = TempFolder::Read(path);
        if (row.own) {
            // The export judges its own output here, and the result is read from the file. The
            // other rows leave it to the pass that runs with an ordinary read.
            store.RecoverOwnOutput(RecoveredJob);
        } else {
            // An undecided output still reads as 13, the next number in the file, so its reserved
            // numbers are not handed out again.
            EXPECT_EQ(store.Read().at(RecoveredId), row.after.value_or(13)) << "the read succeeds either way";
        }
        if (row.after) {
            EXPECT_EQ(TempFolder::Read(path), WithNumber(*row.after));
            // The stage survives only where the file was published and the stage was still there.
            // With 10 it is deleted: in the "intact stage" row the range goes back and the stage
            // goes with it.
            EXPECT_EQ(std::filesystem::exists(stage), *row.after == 13 && row.staged == Staged::Intact)
                << "an unpublished output's stage is deleted";
        } else {
            EXPECT_EQ(TempFolder::Read(path), before);
            // Asks about the link itself; a plain exists would follow it and report on the target.
            EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(stage)));
        }
    }
}

TEST_F(FieldCounterRecoveryTest, AnActiveOutputIsLeftAloneUntilItsExportEnds)
{
    folder.Write("runtime/profile/field-counters.json", Recorded(false));
    folder.Write("out/.tamsel-0123456789abcdef0123456789abcdef.tmp", ExportedContent);
    const std::string before = TempFolder::Read(path);
    store.WithOutputLock(RecoveredJob, [&] {
        EXPECT_EQ(store.Read().at(RecoveredId), 13);
        // Changes no number, but a set runs the recovery pass too, so both ways into it are tried
        // under the lock.
        store.Set({});
        EXPECT_EQ(TempFolder::Read(path), before) << "judged from inside the export's own lock";
        EXPECT_TRUE(std::filesystem::exists(stage));
    });
    // With the lock gone the same files are judged: an intact stage and no published file, so
    // 10..12 go back and the stage is deleted.
    EXPECT_EQ(store.Read().at(RecoveredId), 10);
    EXPECT_EQ(TempFolder::Read(path), WithNumber(10));
    EXPECT_FALSE(std::filesystem::exists(stage));
}

TEST_F(FieldCounterRecoveryTest, SettingRunsThePassFirstAndAMissingFolderLeavesTheOutput)
{
    folder.Write("runtime/profile/field-counters.json", Recorded(false));
    folder.Write("out/.tamsel-0123456789abcdef0123456789abcdef.tmp", ExportedContent);
    const std::string other = "11111111-1111-4111-8111-111111111111";
    store.Set({{other, 3}});
    // One set leaves both results in the file: the new number, and the recovered counter back at
    // 10.
    EXPECT_EQ(TempFolder::Read(path), (Json {{"version", 1}, {"counters", {{other, 3}, {RecoveredId, 10}}}}.dump()));

    // The stage is gone here too, which with the folder present would settle the range at 13.
    std::filesystem::remove_all(folder.Path("out"));
    folder.Write("runtime/profile/field-counters.json", Recorded(false));
    // A settled range would read as 13 as well, so only the comparison of the file shows that the
    // record is still there.
    EXPECT_EQ(store.Read().at(RecoveredId), 13);
    EXPECT_EQ(TempFolder::Read(path), Recorded(false)) << "a missing folder may come back: nothing is judged";
}

}
