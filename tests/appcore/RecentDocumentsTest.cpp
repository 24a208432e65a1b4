// The recent documents: the stored list's checks, the home window's store on a fake clock, and
// the operations on the stored list while no home window exists.
#include "appcore/hostjson/HostJson.h"
#include "appcore/recents/RecentDocuments.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Named, not anonymous: the test program is compiled in batches.
namespace RecentDocumentsTests {

using Tamsel::HostJson;
using Tamsel::Recent;
using Tamsel::RecentDocuments;
using Tamsel::Recents;
using namespace std::chrono_literals;

// One id is lower-case and the other upper-case, both with hyphens, so the tests that use the pair
// also cover both spellings a stored id may have.
constexpr char IdA[] = "0f8fad5b-d9cb-469f-a165-70867728950e";
constexpr char IdB[] = "7C9E6679-7425-40DE-944B-E07FC1F90AE7";

// A profile folder inside the private runtime folder, as the program's own is, and a clock the
// test moves.
class RecentDocumentsTest : public ::testing::Test {
protected:
    // Each test gets a folder of its own, named by a new GUID, so the files one test stores or
    // sets aside never count in another.
    RecentDocumentsTest()
        : profile(Tamsel::Paths::At("runtime/profile/recents-tests/" + Orvane::Core::GuidText::NewCompact()),
              {Tamsel::Paths::At("runtime/profile/recents-tests")})
    {
    }

    // Builds a new store over the same folder at each call. A second store therefore knows only
    // what the first one wrote to disk, which is how the tests imitate a restart. The clock reads
    // `now` through the fixture, so moving `now` also moves the time of stores already built.
    RecentDocuments Store()
    {
        return RecentDocuments(profile.Path(), [this] { return now; });
    }
    std::string ListPath() const { return profile.Path("recent-documents.json"); }
    std::string DatesPath() const { return profile.Path("recent-open-dates.json"); }
    // Names the files set aside as unreadable, recognised by the mark in their names. The folder
    // must exist by then, because directory_iterator throws on a missing one.
    std::vector<std::string> AsideNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(profile.Path())) {
            if (entry.path().filename().string().find(".unreadable-") != std::string::npos) {
                names.push_back(entry.path().filename().string());
            }
        }
        return names;
    }

    TempFolder profile;
    // The odd 123 milliseconds are there to show that stored times keep their fraction: ten
    // seconds later the stamp must be 1'766'000'010.123.
    std::chrono::system_clock::time_point now = std::chrono::system_clock::time_point(1'766'000'000'123ms);
};

// The path is pasted in as it stands, without JSON escaping. A caller that wants a control
// character passes the escape itself: "/a\\tb.ov" in C++ becomes \t in the JSON text.
std::string Entry(const std::string& id, const std::string& path)
{
    return R"({"Id":")" + id + R"(","Path":")" + path + R"("})";
}

// Every entry has a new id and a path of its own, so only the number of entries can decide whether
// the list is accepted.
std::string Entries(std::size_t count)
{
    std::string text = "[";
    for (std::size_t i = 0; i < count; ++i) {
        text += (i ? "," : "") + Entry(Orvane::Core::GuidText::New(), "/labels/" + std::to_string(i) + ".ov");
    }
    return text + "]";
}

TEST(RecentHistory, AcceptsOnlyValidLists)
{
    // Each refused row breaks one rule and is otherwise well formed, so a failure points at that
    // rule. Twelve entries are the most a list may hold. Ids must be unique while paths may
    // repeat, and member names are matched by case.
    const struct {
        const char* what;
        std::string bytes;
        bool valid;
    } cases[] = {
        {"12 entries", Entries(12), true},
        {"13 entries", Entries(13), false},
        {"an upper-case GUID", "[" + Entry(IdB, "/a.ov") + "]", true},
        {"a GUID without hyphens", "[" + Entry("0f8fad5bd9cb469fa16570867728950e", "/a.ov") + "]", false},
        {"no id", R"([{"Path":"/a.ov"}])", false},
        {"a relative path", "[" + Entry(IdA, "labels/a.ov") + "]", false},
        {"a tab in the path", "[" + Entry(IdA, "/a\\tb.ov") + "]", false},
        {"a C1 control in the path", "[" + Entry(IdA, "/a\\u0085b.ov") + "]", false},
        {"the same id twice", "[" + Entry(IdA, "/a.ov") + "," + Entry(IdA, "/b.ov") + "]", false},
        {"the same path twice", "[" + Entry(IdA, "/a.ov") + "," + Entry(IdB, "/a.ov") + "]", true},
        {"null", "null", false},
        {"an unknown member", R"([{"Id":")" + std::string(IdA) + R"(","Path":"/a.ov","x":1}])", false},
        {"id for Id", R"([{"id":")" + std::string(IdA) + R"(","Path":"/a.ov"}])", false},
        {"a number for the path", R"([{"Id":")" + std::string(IdA) + R"(","Path":1}])", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        if (row.valid) {
            EXPECT_NO_THROW(RecentDocuments::ParseHistory(row.bytes));
        } else {
            EXPECT_ANY_THROW(RecentDocuments::ParseHistory(row.bytes));
        }
    }
}

TEST(RecentHistory, MenuTitlesAreFileNamesWithoutExtension)
{
    // Only the last extension is cut: "Молоко 1.5.ov" keeps its "1.5", and a name without an
    // extension stays whole.
    const auto items = RecentDocuments::MenuRecents({{IdA, "/labels/Молоко 1.5.ov"}, {IdB, "/labels/plain"}});
    ASSERT_EQ(items.size(), 2U);
    EXPECT_EQ(items[0], (std::pair<std::string, std::string>(IdA, "Молоко 1.5")));
    EXPECT_EQ(items[1].second, "plain");
}

TEST_F(RecentDocumentsTest, RemembersNewestFirstWithTimesAndDropsTheThirteenth)
{
    RecentDocuments store = Store();
    store.LoadHistory();
    // The clock moves before each call, so document 0 is stamped one second after the start and
    // document 12 thirteen seconds after it. The thirteenth call pushes out document 0, which
    // leaves 12 down to 1.
    for (int i = 0; i < 13; ++i) {
        now += 1s;
        store.Remember("/labels/" + std::to_string(i) + ".ov");
    }
    ASSERT_TRUE(store.Usable());
    ASSERT_EQ(store.List().size(), 12U);
    EXPECT_EQ(store.List().front().Path, "/labels/12.ov");
    EXPECT_EQ(store.List().back().Path, "/labels/1.ov");
    EXPECT_FALSE(store.Dates().contains("/labels/0.ov")) << "the oldest stamp goes at the same write";
    EXPECT_EQ(store.OpenedAt("/labels/12.ov"), std::chrono::system_clock::time_point(1'766'000'013'123ms));

    // A second store has only the two files to go by, so equal lists and dates show that ids,
    // order and fractions of a second survive the round trip.
    RecentDocuments again = Store();
    again.LoadHistory();
    EXPECT_TRUE(again.Usable());
    EXPECT_EQ(again.List(), store.List());
    EXPECT_EQ(again.Dates(), store.Dates());
    // Looks at the stored text itself: a stale stamp that loading merely skipped would still be
    // found here.
    EXPECT_EQ(TempFolder::Read(DatesPath()).find("/labels/0.ov"), std::string::npos);
}

TEST_F(RecentDocumentsTest, PathsThatDifferInCaseAreTwoDocuments)
{
    RecentDocuments store = Store();
    store.LoadHistory();
    store.Remember("/labels/Milk.ov");
    const std::string firstId = store.List().front().Id;
    now += 5s;
    store.Remember("/labels/milk.ov");
    now += 5s;
    // The path is normalised before it is compared: "/labels/./x/../Milk.ov" becomes
    // "/labels/Milk.ov". The entry moves back to the front with its old id, and its stamp becomes
    // that of the third call, ten seconds after the first.
    store.Remember("/labels/./x/../Milk.ov");
    ASSERT_EQ(store.List().size(), 2U);
    EXPECT_EQ(store.List()[0], (Recent {firstId, "/labels/Milk.ov"})) << "the same document keeps its id";
    EXPECT_EQ(store.List()[1].Path, "/labels/milk.ov");
    EXPECT_EQ(store.Dates().size(), 2U);
    EXPECT_EQ(store.Dates().at("/labels/Milk.ov"), 1'766'000'010.123);
}

TEST_F(RecentDocumentsTest, RemovingTheSelectedEntrySelectsTheNearestExistingFile)
{
    // Only a and c are written to disk; b and d are merely paths. The choice of the next selection
    // depends on this difference.
    const std::string a = profile.Write("a.ov", "x");
    const std::string b = profile.Path("b.ov");
    const std::string c = profile.Write("c.ov", "x");
    const std::string d = profile.Path("d.ov");
    RecentDocuments store = Store();
    store.LoadHistory();
    for (const std::string& path : {c, d, b, a}) {
        store.Remember(path); // list: a b d c
    }
    const auto id = [&](std::size_t at) { return store.List()[at].Id; };
    // The ids are taken before the first removal, since every removal shifts the positions behind
    // it.
    const std::string bId = id(1), cId = id(3), aId = id(0);
    // Remove takes the entry to drop and the selected one, and returns the selection that follows.
    // From a b d c, dropping b passes over the missing d and lands on c.
    EXPECT_EQ(store.Remove(bId, bId), cId) << "towards the end first, past a missing file";
    // The list is now a d c. Nothing follows c, so the search turns to the front, passes d again
    // and finds a.
    EXPECT_EQ(store.Remove(cId, cId), aId) << "then towards the front";
    // The list is now a d, so position 1 is d. Because a is selected, it stays selected although
    // another entry goes.
    EXPECT_EQ(store.Remove(id(1), aId), aId) << "an entry that was not selected keeps the selection";
    EXPECT_EQ(store.Remove(aId, aId), std::nullopt);
    EXPECT_TRUE(store.List().empty());
    EXPECT_TRUE(store.Dates().empty());
    // An emptied list is written as an empty array; the file is not deleted.
    EXPECT_EQ(TempFolder::Read(ListPath()), "[]");
}

TEST_F(RecentDocumentsTest, LoadingRefusesWhatTheFilesCannotHold)
{
    const std::string valid = "[" + Entry(IdA, "/a.ov") + "]";
    // Only the first row is sound. Spaces after the array are valid JSON, so the rows of 65,536
    // and 65,537 bytes differ in nothing but size and mark the exact limit.
    const struct {
        const char* what;
        std::string list;
        std::string dates;
    } cases[] = {
        {"65,536 bytes", valid + std::string(65'536 - valid.size(), ' '), "{}"},
        {"a huge time", valid, R"({"/a.ov":1e300})"},
        {"a time as a string", valid, R"({"/a.ov":"1766000000"})"},
        {"a null time", valid, R"({"/a.ov":null})"},
        {"a relative key", valid, R"({"a.ov":1})"},
        {"a key twice", valid, R"({"/a.ov":1,"/a.ov":2})"},
        {"65,537 bytes", valid + std::string(65'537 - valid.size(), ' '), "{}"},
        {"a broken list", "[{", "{}"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        // Clears what the previous row set aside, since the count of such files below must belong
        // to this row alone.
        std::filesystem::remove_all(profile.Path());
        profile.Write("recent-documents.json", row.list);
        profile.Write("recent-open-dates.json", row.dates);
        RecentDocuments store = Store();
        store.LoadHistory();
        EXPECT_TRUE(store.Usable()) << "a damaged file never keeps the list unusable";
        // Compares pointers, not texts. It works because both sides read the same array, so only
        // the first row equals itself.
        const bool damaged = row.what != cases[0].what;
        EXPECT_EQ(AsideNames().size(), damaged ? 1U : 0U);
        // The notice is handed over once: the first call empties it, and the second finds none.
        EXPECT_EQ(store.TakeNotice().has_value(), damaged);
        EXPECT_FALSE(store.TakeNotice()) << "said once";
        // Damaged dates cost only the dates, and the list is kept. It comes back empty only when
        // the list file itself is broken or too large.
        EXPECT_EQ(store.List().empty(), row.list == "[{" || row.list.size() > 65'536);
        // After any damage the next write must succeed and leave a file that the strict reader
        // accepts.
        store.Remember("/b.ov");
        EXPECT_EQ(store.List().front().Path, "/b.ov");
        EXPECT_NO_THROW(RecentDocuments::ParseHistory(TempFolder::Read(ListPath())));
    }
}

TEST_F(RecentDocumentsTest, APathTheReadingRefusesIsNotRememberedAndTheListStaysReadable)
{
    const struct {
        const char* what;
        std::string path;
    } rows[] = {
        {"a line feed", "/labels/Молоко\nвечер.ov"},
        {"a tab", "/labels/Молоко\tвечер.ov"},
        {"a C1 control", "/labels/Молоко\u0085вечер.ov"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::filesystem::remove_all(profile.Path());
        RecentDocuments store = Store();
        store.LoadHistory();
        store.Remember("/labels/a.ov");
        store.Remember("/labels/b.ov");
        // Copies, not references, so that the refused call cannot change what it is compared with.
        const Recents earlier = store.List();
        const RecentDocuments::OpenDates dates = store.Dates();

        store.Remember(row.path);
        EXPECT_TRUE(store.Usable());
        EXPECT_EQ(store.List(), earlier);
        // False means that no old list had to be set aside; it does not say whether the path was
        // stored. The reload below shows that it was not.
        EXPECT_FALSE(RecentDocuments::RememberClosed(profile.Path(), row.path)) << "nothing set aside";
        RecentDocuments again = Store();
        again.LoadHistory();
        EXPECT_TRUE(again.Usable());
        EXPECT_FALSE(again.TakeNotice());
        EXPECT_EQ(again.List(), earlier);
        EXPECT_EQ(again.Dates(), dates);
        EXPECT_TRUE(AsideNames().empty());
    }
}

TEST_F(RecentDocumentsTest, ALinkOrAFailedWriteLeavesTheListUnusable)
{
    const TempFolder elsewhere;
    // The linked file holds a valid empty list, so the link alone is the reason for refusing it.
    profile.Link("recent-documents.json", elsewhere.Write("list.json", "[]"));
    RecentDocuments linked = Store();
    linked.LoadHistory();
    EXPECT_FALSE(linked.Usable());
    EXPECT_EQ(linked.Error(), RecentDocuments::Unavailable);
    // While the store is unusable, Remember returns without an error and changes nothing.
    linked.Remember("/a.ov");
    EXPECT_TRUE(linked.List().empty()) << "nothing changes while the flag is clear";

    std::filesystem::remove(ListPath());
    RecentDocuments large = Store();
    large.LoadHistory();
    // Each path has 6,004 bytes. Ten of them take 60,040 and still fit, while eleven take 66,044
    // and exceed the limit before ids are counted. The eleventh write therefore fails, and the
    // twelfth call finds the store unusable and adds nothing.
    for (char name = 'a'; name < 'a' + 12; ++name) {
        large.Remember("/" + std::string(6'000, name) + ".ov");
    }
    EXPECT_FALSE(large.Usable()) << "twelve paths of 6,000 bytes are more than the list's 65,536";
    EXPECT_EQ(large.Error(), RecentDocuments::NotUpdated);
    EXPECT_EQ(large.List().size(), 11U) << "the change being written stays shown";
    EXPECT_EQ(RecentDocuments::ReadClosed(profile.Path()).size(), 10U) << "the file keeps its last good list";
}

TEST_F(RecentDocumentsTest, WithoutAHomeWindowTheStoredListIsReadAndChangedStrictly)
{
    // A missing file reads as an empty list, not as an error.
    EXPECT_TRUE(RecentDocuments::ReadClosed(profile.Path()).empty());
    EXPECT_FALSE(RecentDocuments::RememberClosed(profile.Path(), "/labels/a.ov"));
    EXPECT_FALSE(RecentDocuments::RememberClosed(profile.Path(), "/labels/b.ov"));
    // Remembering a again moves it ahead of b without adding a third entry.
    EXPECT_FALSE(RecentDocuments::RememberClosed(profile.Path(), "/labels/a.ov"));
    const Recents list = RecentDocuments::ReadClosed(profile.Path());
    ASSERT_EQ(list.size(), 2U);
    EXPECT_EQ(list[0].Path, "/labels/a.ov");
    EXPECT_FALSE(std::filesystem::exists(DatesPath())) << "no time stamp without a home window";

    // A list the strict reader refuses is set aside, and the new list is valid.
    profile.Write("recent-documents.json", "[" + Entry(IdA, "relative.ov") + "]");
    // Reading only reports the refused list as empty. The write that follows replaces it and
    // returns true, because an old file was set aside.
    EXPECT_TRUE(RecentDocuments::ReadClosed(profile.Path()).empty());
    EXPECT_TRUE(RecentDocuments::RememberClosed(profile.Path(), "/labels/c.ov"));
    EXPECT_EQ(AsideNames().size(), 1U);
    const Recents fresh = RecentDocuments::ParseHistory(TempFolder::Read(ListPath()));
    ASSERT_EQ(fresh.size(), 1U);
    EXPECT_EQ(fresh[0].Path, "/labels/c.ov");

    // A home window opened later finds a sound list and has nothing to announce; the setting aside
    // was already reported by the return value above.
    RecentDocuments store = Store();
    store.LoadHistory();
    EXPECT_TRUE(store.Usable());
    EXPECT_FALSE(store.TakeNotice());
}

}
