// The label records of "ziver-data.json": the check, setting sources, the main source, copies and
// splits, the path kept once, and records dropped to fit the cap.
#include "../shell/ProfileFileTestSupport.h"
#include "appcore/sources/ZiverDataFile.h"

#include "core/json/CompactTextSize.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Tamsel {
namespace {

using Orvane::Core::Json;
using ProfileFileTests::ValidatorOutcome;

// Builds the root with the three members used in these tests; the markets are an empty object when
// a test is about labels only.
Json ZiverTestRoot(const Json& labels, const Json& markets = Json::object())
{
    return Json {{"version", 1}, {"labels", labels}, {"markets", markets}};
}

// Only the two members the check demands of a label record. "extra", "files", "path" and the
// others are optional.
Json ZiverTestRecord(const std::string& main, const std::vector<std::string>& codes = {})
{
    return Json {{"main", main}, {"codes", codes}};
}

// The day is handed to the calls as text, so the stored "opened" values do not depend on the real
// date.
const std::string RecordDay = "2026-12-20";

TEST(ZiverDataFile, TheCheckRefusesUnknownVersionsAndRecordsWithoutTheirMembers)
{
    const Json market = Json {{"service", "ozon"}, {"updated", "2026-01-01T00:00:00.0000000+00:00"}, {"fields", {"Артикул"}}};
    struct Row {
        const char* name;
        Json root;
        std::string outcome;
    };
    // As with the live tables, an extra root key or any version but the number 1, be it missing,
    // null or the text "1", is an unknown version. A missing or wrongly typed member further in is
    // damage. The second row shows that a record may leave out "extra" and "files".
    const Row rows[] = {
        {"empty content", ZiverDataFile::Empty(), "ok"},
        {"a record without extra or files", ZiverTestRoot({{"doc", ZiverTestRecord("A")}}, {{"s", market}}), "ok"},
        {"an extra root key", ProfileFileTests::WithMember(ZiverDataFile::Empty(), "tables", Json::object()),
            ZiverDataFile::UnknownVersion},
        {"version 2", ProfileFileTests::WithMember(ZiverDataFile::Empty(), "version", 2), ZiverDataFile::UnknownVersion},
        {"version missing", ProfileFileTests::WithMember(ZiverDataFile::Empty(), "version", std::nullopt),
            ZiverDataFile::UnknownVersion},
        {"version null", ProfileFileTests::WithMember(ZiverDataFile::Empty(), "version", nullptr), ZiverDataFile::UnknownVersion},
        {"version as text", ProfileFileTests::WithMember(ZiverDataFile::Empty(), "version", "1"), ZiverDataFile::UnknownVersion},
        {"labels missing", ProfileFileTests::WithMember(ZiverDataFile::Empty(), "labels", std::nullopt), ZiverDataFile::Damaged},
        {"a record without codes", ZiverTestRoot({{"doc", Json {{"main", "A"}}}}), ZiverDataFile::Damaged},
        {"a null main", ZiverTestRoot({{"doc", Json {{"main", nullptr}, {"codes", Json::array()}}}}), ZiverDataFile::Damaged},
        {"a code that is a number", ZiverTestRoot({{"doc", Json {{"main", "A"}, {"codes", {1}}}}}), ZiverDataFile::Damaged},
        {"a record that is an array", ZiverTestRoot({{"doc", Json::array()}}), ZiverDataFile::Damaged},
        {"a market without fields", ZiverTestRoot(Json::object(), {{"s", ProfileFileTests::WithMember(market, "fields", std::nullopt)}}),
            ZiverDataFile::Damaged},
        {"a market whose time is a number", ZiverTestRoot(Json::object(), {{"s", ProfileFileTests::WithMember(market, "updated", 5)}}),
            ZiverDataFile::Damaged},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ValidatorOutcome(ZiverDataFile::Validate, row.root), row.outcome);
    }
}

TEST(ZiverDataFile, SettingSourcesDropsRepeatsAndTheMainFromTheExtrasAndKeepsWhatItDoesNotSet)
{
    Json root = ZiverTestRoot({{"doc", Json {{"main", "X"}, {"codes", {"04600000000000"}}, {"legacyId", "old"}, {"path", "/a.ov"}}}});
    // The main source "A" is taken out of the extras and the repeated "B" and "F" are stored once.
    // The choice carries no codes, yet the stored ones stay, as does "legacyId". The path stays
    // "/a.ov" because the tab's file is used only for a record that has none when it is made.
    ZiverDataFile::SetSources(root, "doc", {.Main = "A", .Extra = {"A", "B", "B"}, .Files = {"F", "F"}}, "/tab.ov", RecordDay);
    const Json expected = Json {{"main", "A"}, {"codes", {"04600000000000"}}, {"extra", {"B"}}, {"files", {"F"}},
        {"legacyId", "old"}, {"path", "/a.ov"}, {"opened", RecordDay}};
    EXPECT_EQ(root["labels"]["doc"].dump(), expected.dump());

    // A new record takes the open tab's file as its path; none stays without one.
    ZiverDataFile::SetSources(root, "new", {.Main = "", .Extra = {}, .Files = {}}, "/tab.ov", RecordDay);
    EXPECT_EQ(root["labels"]["new"]["path"], "/tab.ov");
    // A new record gets an empty list of codes, because the check refuses a record without one.
    EXPECT_EQ(root["labels"]["new"]["codes"], Json::array());
    ZiverDataFile::SetSources(root, "loose", {.Main = "", .Extra = {}, .Files = {}}, std::nullopt, RecordDay);
    EXPECT_FALSE(root["labels"]["loose"].contains("path"));
    // Records with an empty main source are valid too: the check asks for a text, not for a filled
    // one.
    EXPECT_EQ(ValidatorOutcome(ZiverDataFile::Validate, root), "ok");

    const auto read = ZiverDataFile::Sources(root, "doc");
    ASSERT_TRUE(read);
    // Reading gives the codes as well, although SetSources does not write them from the choice.
    EXPECT_EQ(*read, (ZiverChoice {.Main = "A", .Extra = {"B"}, .Files = {"F"}, .Codes = {"04600000000000"}}));
    // No record gives no choice at all, which is different from a choice with everything empty.
    EXPECT_FALSE(ZiverDataFile::Sources(root, "absent"));
}

TEST(ZiverDataFile, TheFormerMainSourceBecomesAnExtraOne)
{
    const ZiverChoice choice {.Main = "A", .Extra = {"B"}, .Files = {"F"}, .Codes = {}};
    // Supplies the default files. The rows with a record keep "F", and only the row without one
    // stores "default".
    const auto noDefaults = [] { return std::vector<std::string> {"default"}; };
    struct Row {
        const char* name;
        std::optional<ZiverChoice> choice;
        std::string newMain;
        std::vector<std::string> extrasStored;
        std::vector<std::string> filesStored;
    };
    // The former main source goes to the end of the extras, so with "C" as the new one they become
    // B, A. When "B" is made main it leaves the extras and only A remains. Choosing the same main
    // again changes nothing, and without a record there is no former main to move.
    const Row rows[] = {
        {"a new main", choice, "C", {"B", "A"}, {"F"}},
        {"an extra made main", choice, "B", {"A"}, {"F"}},
        {"the same main", choice, "A", {"B"}, {"F"}},
        {"no record: the default files", std::nullopt, "C", {}, {"default"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Json root = ZiverDataFile::Empty();
        // The two calls are checked as the pair they are used in: MainSourceChange works out the
        // choice, and SetSources stores it with repeats and the main source removed from the
        // extras.
        ZiverDataFile::SetSources(root, "doc", ZiverDataFile::MainSourceChange(row.choice, row.newMain, noDefaults), std::nullopt, RecordDay);
        EXPECT_EQ(root["labels"]["doc"]["main"], row.newMain);
        EXPECT_EQ(ZiverDataFile::Strings(&root["labels"]["doc"]["extra"]), row.extrasStored);
        EXPECT_EQ(ZiverDataFile::Strings(&root["labels"]["doc"]["files"]), row.filesStored);
    }
}

TEST(ZiverDataFile, CopiesSplitsAndDiscardsWriteOnlyWhatTheyNeed)
{
    // Has its own "legacyId" and "path", so the rows can show that neither is carried over to a
    // copy.
    const Json source = Json {{"main", "A"}, {"codes", Json::array()}, {"extra", {"B"}}, {"legacyId", "older"}, {"path", "/old.ov"}};
    struct Row {
        const char* name;
        bool hasRecord;
        bool split;
        bool copy;
        std::optional<std::string> path;
        bool written;
        Json record;
    };
    // A plain copy takes the main source, codes and extras, and gets the path it was given, or
    // none. A split also notes the record it came from in "legacyId", here "doc", which is how
    // SplitRecord finds it again. A split without copying, or without a source record, starts with
    // empty sources. With neither a record nor a split there is nothing to write, and the call
    // returns false.
    const Row rows[] = {
        {"no record, no split", false, false, true, "/new.ov", false, nullptr},
        {"no record, split", false, true, true, "/new.ov", true,
            Json {{"main", ""}, {"codes", Json::array()}, {"files", Json::array()}, {"extra", Json::array()}, {"legacyId", "doc"},
                {"path", "/new.ov"}, {"opened", RecordDay}}},
        {"copied for a new name", true, false, true, "/new.ov", true,
            Json {{"main", "A"}, {"codes", Json::array()}, {"extra", {"B"}}, {"path", "/new.ov"}, {"opened", RecordDay}}},
        {"copied for a duplicated tab", true, false, true, std::nullopt, true,
            Json {{"main", "A"}, {"codes", Json::array()}, {"extra", {"B"}}, {"opened", RecordDay}}},
        {"split without the sources", true, true, false, "/copy.ov", true,
            Json {{"main", ""}, {"codes", Json::array()}, {"files", Json::array()}, {"extra", Json::array()}, {"legacyId", "doc"},
                {"path", "/copy.ov"}, {"opened", RecordDay}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Json root = row.hasRecord ? ZiverTestRoot({{"doc", source}}) : ZiverDataFile::Empty();
        EXPECT_EQ(ZiverDataFile::CopyRecord(root, "doc", "new", row.path, row.split, row.copy, RecordDay), row.written);
        if (row.written) {
            EXPECT_EQ(root["labels"]["new"].dump(), row.record.dump());
            EXPECT_EQ(ValidatorOutcome(ZiverDataFile::Validate, root), "ok");
        } else {
            EXPECT_FALSE(root["labels"].contains("new"));
        }
        // The result tells whether a record was there to remove, so it matches "written" the first
        // time and is false the second time.
        EXPECT_EQ(ZiverDataFile::DiscardRecord(root, "new"), row.written);
        EXPECT_FALSE(ZiverDataFile::DiscardRecord(root, "new"));
    }
}

TEST(ZiverDataFile, APathIsRememberedOnceAndASplitRecordIsFoundByItsOriginAndFile)
{
    Json root = ZiverTestRoot({{"doc", ZiverTestRecord("A")}});
    // A path is not remembered for a label without a record.
    EXPECT_FALSE(ZiverDataFile::RememberPath(root, "absent", "/a.ov"));
    EXPECT_TRUE(ZiverDataFile::RememberPath(root, "doc", "/a.ov"));
    // The first path stays. The later "/b.ov" is turned down, and BoundPath still gives "/a.ov".
    EXPECT_FALSE(ZiverDataFile::RememberPath(root, "doc", "/b.ov"));
    EXPECT_EQ(ZiverDataFile::BoundPath(root, "doc"), "/a.ov");

    // Both records are split from "doc" and differ in their files, so the origin alone would not
    // tell them apart.
    ASSERT_TRUE(ZiverDataFile::CopyRecord(root, "doc", "copy-1", "/other.ov", true, true, RecordDay));
    ASSERT_TRUE(ZiverDataFile::CopyRecord(root, "doc", "copy-2", "/b.ov", true, false, RecordDay));
    // The caller decides when two paths mean the same file; plain equality is enough here.
    const auto same = [](const std::string& a, const std::string& b) { return a == b; };
    EXPECT_EQ(ZiverDataFile::SplitRecord(root, "doc", "/b.ov", same), "copy-2");
    // "/a.ov" belongs to "doc" itself, which is the origin and not a split of it, so nothing is
    // found. The next call asks for splits of "copy-2", and there are none.
    EXPECT_EQ(ZiverDataFile::SplitRecord(root, "doc", "/a.ov", same), std::nullopt);
    EXPECT_EQ(ZiverDataFile::SplitRecord(root, "copy-2", "/b.ov", same), std::nullopt);

    EXPECT_TRUE(ZiverDataFile::MarkOpened(root, "doc", RecordDay));
    // The second call on the same day changes nothing and says so, which lets a caller tell
    // whether there is anything to save.
    EXPECT_FALSE(ZiverDataFile::MarkOpened(root, "doc", RecordDay));
    EXPECT_FALSE(ZiverDataFile::MarkOpened(root, "absent", RecordDay));
}

// Years of labels: when the file would pass its cap, the records nobody needs make room.
TEST(ZiverDataFile, RecordsOfGoneFilesGoFirstThenTheLongestUnopenedNeverTheKeptOnes)
{
    // The padding makes up most of a record, so all six are of nearly the same size and the limits
    // below can be reckoned in records.
    const std::string padding(200, 'x');
    Json labels = Json::object();
    const auto add = [&](const std::string& id, const std::string& path, const std::string& opened) {
        Json record = ZiverTestRecord(padding);
        record["path"] = path;
        // A record without "opened" must be possible, since the member is optional; "never" is
        // such a record.
        if (!opened.empty()) {
            record["opened"] = opened;
        }
        labels[id] = record;
    };
    // This one would be first in line on both counts, with its file gone and the oldest day, so
    // only the list of kept records can save it.
    add("kept-old", "/gone/kept.ov", "2001-01-01");
    add("recent", "/here/recent.ov", "2026-12-01");
    add("gone", "/gone/a.ov", "2026-12-19");
    add("old", "/here/old.ov", "2020-05-05");
    add("never", "/here/never.ov", "");
    add("saved", "/here/saved.ov", "2026-12-20");
    Json root = ZiverTestRoot(labels);
    // Stands in for the disk: just the paths under "/here/" exist.
    const auto exists = [](const std::string& path) { return path.starts_with("/here/"); };
    const std::size_t full = Orvane::Core::CompactTextSize(root);
    // About one record, with a sixth of the root's own text included.
    const std::size_t record = full / 6;

    // Room for four and a half: the gone file's record and the never-opened one go.
    Json fitted = root;
    // One and a half records too many means two have to go. "gone" is first because its file is
    // missing, although it was opened only the day before. Among the files that exist, "never"
    // counts as opened longest ago, so it goes before "old".
    EXPECT_EQ(ZiverDataFile::FitUnderLimit(fitted, {"saved", "kept-old"}, exists, full - record - record / 2), 2U);
    EXPECT_FALSE(fitted["labels"].contains("gone"));
    EXPECT_FALSE(fitted["labels"].contains("never"));
    EXPECT_TRUE(fitted["labels"].contains("old"));
    EXPECT_LE(Orvane::Core::CompactTextSize(fitted), full - record - record / 2);

    // Room for two: only the kept ones stay, the oldest opened going before the recent.
    fitted = root;
    // Three records and ten bytes too many: taking out "gone", "never" and "old" is not quite
    // enough, so "recent" follows as the fourth.
    EXPECT_EQ(ZiverDataFile::FitUnderLimit(fitted, {"saved", "kept-old"}, exists, full - 3 * record - 10), 4U);
    EXPECT_EQ(fitted["labels"].size(), 2U);

    // Kept records alone over the cap: the rest goes and the save is left to refuse.
    fitted = root;
    // Three kept records cannot fit into the room of one. The call removes the other three,
    // returns that count and leaves the text over the limit without failing, so the result alone
    // does not tell a caller that the content fits.
    EXPECT_EQ(ZiverDataFile::FitUnderLimit(fitted, {"saved", "kept-old", "recent"}, exists, record), 3U);
    EXPECT_GT(Orvane::Core::CompactTextSize(fitted), record);

    // Under the cap nothing goes.
    fitted = root;
    // The limit equals the size exactly, and that still fits. The list of kept records is empty,
    // so nothing but the limit holds the records in place.
    EXPECT_EQ(ZiverDataFile::FitUnderLimit(fitted, {}, exists, full), 0U);
    EXPECT_EQ(fitted, root);
}

}
}
