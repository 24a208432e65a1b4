// The user's saved colours: added without near-duplicates up to the limit, removed, written to four
// decimals and read back, and a file that cannot be used kept beside itself while the program goes on.
#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "support/TempFolder.h"
#include "toolkit/colours/MyColorStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace MyColorStoreTesting {

using Orvane::Core::Json;
using Tamsel::ColorFractions;
using Tamsel::MyColorStore;

class MyColorStoreTest : public ::testing::Test {
protected:
    // Counts the store's Changed events from here on.
    void Follow(MyColorStore& store)
    {
        store.Changed.Subscribe([this] { ++changes; });
    }

    std::string Text() const { return TempFolder::Read(path); }

    // Declared before path, which is built from it: members are initialised in the order they are
    // declared. The new GUID in the name keeps runs from meeting each other's files.
    const TempFolder folder {
        Tamsel::Paths::At("runtime/my-colors-tests/" + Orvane::Core::GuidText::NewCompact()),
        {Tamsel::Paths::At("runtime/my-colors-tests")}};
    const std::string path = folder.Path("my-colors.json");
    int changes = 0;
};

// An opaque grey given in byte steps: Grey(51) has 0.2 in its three colour channels.
ColorFractions Grey(int step)
{
    return {step / 255.0, step / 255.0, step / 255.0, 1};
}

TEST_F(MyColorStoreTest, AMissingFileIsAnEmptyListWithoutAProblem)
{
    MyColorStore store(path);
    EXPECT_TRUE(store.Colors().empty());
    EXPECT_FALSE(store.LoadProblem());
    // Opening a store must not create the file; only a change writes it.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(MyColorStoreTest, AddedColoursAreSavedOldestFirstAndReadBack)
{
    {
        // This store is gone before the file is read, so the second one has nothing but the file
        // to go by.
        MyColorStore store(path);
        Follow(store);
        store.Add({1, 0, 0, 1});
        store.Add({0.123456, 0.5, 0.00004, 0.25});
        EXPECT_EQ(changes, 2);
        // The list in memory keeps the full digits; rounding happens only on the way to the file.
        EXPECT_EQ(store.Colors(), (std::vector<ColorFractions> {{1, 0, 0, 1}, {0.123456, 0.5, 0.00004, 0.25}}));
    }
    // Indented, in the file's member order, each number to four decimals with ties to even.
    const Json file = Json::parse(Text());
    // 0.123456 is written as 0.1235 and 0.00004 as 0, while 0.5 and 0.25 need no rounding.
    EXPECT_EQ(file, Json::parse(R"({"version": 1, "colors": [[1, 0, 0, 1], [0.1235, 0.5, 0, 0.25]]})"));
    // Sorted by name, "colors" would come first, so this holds only while the member order is
    // kept.
    EXPECT_EQ(file.begin().key(), "version");
    EXPECT_NE(Text().find("\n  \"colors\""), std::string::npos);

    MyColorStore again(path);
    EXPECT_FALSE(again.LoadProblem());
    EXPECT_EQ(again.Colors(), (std::vector<ColorFractions> {{1, 0, 0, 1}, {0.1235, 0.5, 0, 0.25}}));
}

TEST_F(MyColorStoreTest, AColourWithinHalfAByteStepOfASavedOneIsNotAddedAgain)
{
    MyColorStore store(path);
    store.Add({0.5, 0.5, 0.5, 1});
    Follow(store);
    // Half a byte step is 1/510, about 0.00196. Taking a millionth off stays just inside it and
    // keeps rounding errors in the sums from tipping the result.
    const double near = 1.0 / 510 - 1e-6;
    const struct {
        const char* name;
        ColorFractions color;
        bool added;
    } rows[] = {
        {"the same", {0.5, 0.5, 0.5, 1}, false},
        {"closer than half a step in every channel", {0.5 + near, 0.5 - near, 0.5 + near, 1 - near}, false},
        {"just over half a step away in one channel", {0.5, 0.5 + 1.0 / 510 + 1e-9, 0.5, 1}, true},
        {"another alpha", {0.5, 0.5, 0.5, 0.5}, true},
    };
    // The rows share one store, so a colour added by one row is there for the next. Sizes and
    // counts are therefore compared with those just before each Add.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::size_t before = store.Colors().size();
        const int changesBefore = changes;
        store.Add(row.color);
        EXPECT_EQ(store.Colors().size(), before + (row.added ? 1 : 0));
        EXPECT_EQ(changes, changesBefore + (row.added ? 1 : 0));
    }
}

TEST_F(MyColorStoreTest, TheTwentyFirstColourIsIgnored)
{
    MyColorStore store(path);
    for (int i = 0; i < 20; ++i) {
        // Grey(0) to Grey(190), ten byte steps apart, so none is dropped as a near-duplicate and
        // the list is exactly full.
        store.Add(Grey(i * 10));
    }
    Follow(store);
    const std::string full = Text();
    // Sixty steps from the nearest saved grey, so only the limit can keep it out. It is ignored
    // without an exception, an event or a write.
    store.Add(Grey(250));
    EXPECT_EQ(store.Colors().size(), MyColorStore::MaximumColors);
    EXPECT_FALSE(store.Contains(Grey(250)));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(Text(), full);
}

TEST_F(MyColorStoreTest, RemoveTakesAwayEverySavedColourThatIsTheSame)
{
    // Written by hand: two entries that Add would have kept as one.
    folder.Write("my-colors.json",
        R"({"version": 1, "colors": [[0.2, 0.2, 0.2, 1], [0.9, 0, 0, 1], [0.2019, 0.2, 0.2, 1]]})");
    MyColorStore store(path);
    ASSERT_EQ(store.Colors().size(), 3u);
    Follow(store);
    // 0.201 lies 0.001 from 0.2 and 0.0009 from 0.2019, both within 1/510, so the first and third
    // entries go and the red stays.
    store.Remove({0.201, 0.2, 0.2, 1});
    EXPECT_EQ(store.Colors(), (std::vector<ColorFractions> {{0.9, 0, 0, 1}}));
    // Two entries go in one call, yet Changed is raised once.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(MyColorStore(path).Colors(), (std::vector<ColorFractions> {{0.9, 0, 0, 1}}));
}

TEST_F(MyColorStoreTest, SameComparesTheChannelsBothHave)
{
    EXPECT_TRUE(MyColorStore::Same({0.1, 0.2, 0.3}, {0.1, 0.2, 0.3, 0.4}));
    // An empty colour shares no channel with the other, so nothing differs and the two count as
    // the same. In the line above, the alpha that only one side has is likewise left out.
    EXPECT_TRUE(MyColorStore::Same({}, {0.1}));
    EXPECT_FALSE(MyColorStore::Same({0.1, 0.2}, {0.1, 0.3, 0.3}));
}

TEST_F(MyColorStoreTest, AFileThatCannotBeUsedIsLeftAsItIsAndTheListStaysEmpty)
{
    // One colour more than the store allows, each of them valid, so the number alone is what gets
    // the file refused.
    const std::string twentyOne = [] {
        std::string colors;
        for (int i = 0; i < 21; ++i) {
            colors += std::string(i ? "," : "") + "[0, 0, 0, 1]";
        }
        return R"({"version": 1, "colors": [)" + colors + "]}";
    }();
    // Each content breaks one rule. Version 1.0 is refused although it equals 1 as a number, and
    // the last row is a valid document with enough spaces after it to pass ByteLimit.
    const struct {
        const char* name;
        std::string content;
    } rows[] = {
        {"version 2", R"({"version": 2, "colors": []})"},
        {"version 1.0", R"({"version": 1.0, "colors": []})"},
        {"a third member", R"({"version": 1, "colors": [], "names": []})"},
        {"no colours", R"({"version": 1})"},
        {"colours not a list", R"({"version": 1, "colors": {}})"},
        {"21 colours", twentyOne},
        {"three numbers", R"({"version": 1, "colors": [[0, 0, 0]]})"},
        {"a channel above 1", R"({"version": 1, "colors": [[0, 0, 1.0001, 1]]})"},
        {"a channel below 0", R"({"version": 1, "colors": [[0, -0.5, 0, 1]]})"},
        {"a channel as text", R"({"version": 1, "colors": [[0, "0.5", 0, 1]]})"},
        {"broken JSON", R"({"version": 1, "colors": [[0, 0)"},
        {"too large", R"({"version": 1, "colors": []})" + std::string(MyColorStore::ByteLimit, ' ')},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        folder.Write("my-colors.json", row.content);
        {
            MyColorStore store(path);
            ASSERT_TRUE(store.LoadProblem());
            EXPECT_EQ(*store.LoadProblem(), "«Мои цвета» не прочитаны. Файл оставлен как есть.");
            EXPECT_TRUE(store.Colors().empty());
            Follow(store);
            // The unary plus turns each lambda into a plain function pointer. Two lambdas have
            // different types and could not share one list otherwise.
            for (const auto& change : {+[](MyColorStore& s) { s.Add({1, 0, 0, 1}); },
                     +[](MyColorStore& s) { s.Remove({1, 0, 0, 1}); }}) {
                try {
                    change(store);
                    // Reached only when the change did not throw. Another kind of exception is not
                    // caught here and fails the test as well.
                    ADD_FAILURE() << "the save was not refused";
                } catch (const Tamsel::InvalidDataError& refusal) {
                    // Only the fixed beginning is compared, as the message goes on after the
                    // colon.
                    EXPECT_TRUE(std::string(refusal.what()).starts_with(
                        "Исходные настройки сохранены; запись заблокирована: "))
                        << refusal.what();
                }
            }
            EXPECT_TRUE(store.Colors().empty());
            EXPECT_EQ(changes, 0);
            // The refused saves must leave the user's file the same to the last character.
            EXPECT_EQ(Text(), row.content);
        }
        // The next run finds it as the user left it, refused again, until it is mended or removed.
        EXPECT_TRUE(MyColorStore(path).LoadProblem());
        // Exactly one entry: neither a copy nor a temporary file may be left next to the original.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), std::filesystem::directory_iterator()), 1);
        // Empties the folder so that the count above holds for the next row too.
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
            std::filesystem::remove(entry.path());
        }
    }
}

TEST_F(MyColorStoreTest, ASavedListThatWouldNotValidateIsNotTaken)
{
    MyColorStore store(path);
    store.Add({0, 0, 0, 1});
    Follow(store);
    // The second colour's alpha of 1.5 is out of range, and that one colour sinks the whole list.
    // The check has to come before the list is taken over, or the memory would hold what the file
    // does not.
    EXPECT_THROW(store.Save({{0, 0, 0, 1}, {0, 0, 0, 1.5}}), Tamsel::InvalidDataError);
    EXPECT_EQ(store.Colors(), (std::vector<ColorFractions> {{0, 0, 0, 1}}));
    EXPECT_EQ(changes, 0);
    // A store opened afresh reads the file, which shows that the refused save did not touch it
    // either.
    EXPECT_EQ(MyColorStore(path).Colors(), store.Colors());
}

}
