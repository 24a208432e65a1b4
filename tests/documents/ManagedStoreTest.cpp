// Managed stores: the index and its check, mutations with their previous generation and retired
// items, the refusals that keep a damaged or foreign-changed index, and restoring the previous one.
#include "documents/values/ManagedStore.h"

#include "StorageTestEnvironment.h"
#include "StoreTestFolder.h"

#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "documents/paths/PersistenceProbe.h"
#include "documents/publication/RunningCopyGuard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

using Orvane::Core::Json;
using Tamsel::ManagedStore;

namespace {

// Three items fit and a fourth is refused, both when an index is loaded and when an edit is
// applied.
constexpr std::int32_t ItemLimit = 3;
// Small enough that one padded string goes over it. The frame made by Index takes 24 bytes, so 512
// spaces inside it give 536.
constexpr std::int32_t ByteLimit = 512;
// Mutate puts this in front of the load error when it refuses to work on a store that failed to
// load.
const std::string StoreBlocked = "Исходная библиотека сохранена; изменения заблокированы: ";
const std::string StoreAlreadyOpen = Tamsel::RunningCopyGuard::AlreadyOpenMessage;
const std::string StoreIdA = "0f8fad5b-d9cb-469f-a165-70867728950e";
const std::string StoreIdB = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
const std::string StoreIdC = "c9bf9e57-1685-4c89-bafb-ff5af830be8a";

// The owner's own check of an item, handed to the store. The text thrown here comes back as the
// load error when an index is read and as the failure of Mutate when an edit is refused. It asks
// only that the member is there, not what it holds.
void RequireTitle(const Json& item)
{
    if (!item.contains("title")) {
        throw Tamsel::InvalidDataError("Нет названия");
    }
}

// Loading happens in the constructor and a bad index does not throw there; it is reported by
// LoadError. Opening the same folder again therefore stands for a restart of the program.
ManagedStore Open(const std::string& folder)
{
    return ManagedStore(folder, ItemLimit, RequireTitle, ByteLimit);
}

Json Item(const std::string& id, const std::string& title)
{
    // The id comes before the title, as in ItemText, because the tests compare the written file
    // byte for byte.
    return Json{{"id", id}, {"title", title}};
}

ManagedStore::Edit Append(const Json& item)
{
    // The item is captured by value, since the edit outlives the temporary it is made from: the
    // tables below build their edits long before Mutate runs them.
    return [item](Json& items) { items.push_back(item); };
}

// Gives the exact text the store writes: no spaces, and the version before the items. The caller
// puts the commas between items.
std::string Index(const std::string& items)
{
    return R"({"version":1,"items":[)" + items + "]}";
}

std::string ItemText(const std::string& id, const std::string& title)
{
    // Nothing is escaped, so ids and titles passed here must not hold quotes, backslashes or
    // control characters.
    return R"({"id":")" + id + R"(","title":")" + title + R"("})";
}

// Returns an empty string when the action does not throw, so comparing with an expected message
// also fails if a refusal did not happen.
std::string StoreMessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& failure) {
        return failure.what();
    }
    return "";
}

std::vector<std::string> Titles(const std::vector<Json>& rows)
{
    std::vector<std::string> titles;
    for (const Json& row : rows) {
        // A row without a title throws here and fails the test instead of being left out of the
        // list.
        titles.push_back(row.at("title").get<std::string>());
    }
    return titles;
}

using TitleList = std::vector<std::string>;

}

TEST(ManagedStore, ANewFolderIsAnEmptyStoreUntilTheFirstWritingMutation)
{
    StoreTestFolder folder;
    // This subfolder is not created beforehand: a store must open on a path that does not exist
    // yet.
    const std::string path = folder.Path("library");
    ManagedStore store = Open(path);
    EXPECT_FALSE(store.LoadError().has_value());
    EXPECT_EQ(Orvane::Core::CompactText(store.Current()), R"({"version":1,"items":[]})");
    EXPECT_EQ(store.Revision(), 0);

    // An edit that changes nothing writes nothing, not even the empty index.
    store.Mutate([](Json&) {});
    EXPECT_FALSE(StoreTestFolder::Exists(path + "/index.json"));
    EXPECT_EQ(store.Revision(), 0);

    store.Mutate(Append(Item(StoreIdA, "Склад")));
    EXPECT_EQ(StoreTestFolder::Read(path + "/index.json"), Index(ItemText(StoreIdA, "Склад")));
    // There was no index before this write, so there is no earlier generation to keep.
    EXPECT_FALSE(StoreTestFolder::Exists(path + "/previous.json"));
    // The lock file stays in the folder after the mutation has ended, so its presence does not
    // mean that a change is under way.
    EXPECT_TRUE(StoreTestFolder::Exists(path + "/.write.lock"));
    EXPECT_EQ(store.Revision(), 1);
    EXPECT_TRUE(store.RetiredItems().empty());
    EXPECT_TRUE(store.PreviousItems().empty());
    EXPECT_EQ(Titles(ManagedStore::SnapshotRows(store.Current())), TitleList({"Склад"}));

    // Replacing the file would give it another inode, so the same number after the edit shows that
    // it was not written again, which a comparison of equal contents could not tell.
    const ino_t written = StoreTestFolder::Inode(path + "/index.json");
    // The edit does assign a member, but to the value it already has. What counts is whether the
    // items differ afterwards.
    store.Mutate([](Json& items) { items[0]["title"] = "Склад"; });
    EXPECT_EQ(StoreTestFolder::Inode(path + "/index.json"), written);
    EXPECT_EQ(store.Revision(), 1);
}

// Three writes move the generations along: after the second the index holds B and the previous one
// A; after the third they hold C and B, and A has left both files, so only then is it reported as
// retired.
TEST(ManagedStore, TheGenerationPushedOutOfPreviousIsReportedAsRetired)
{
    StoreTestFolder folder;
    ManagedStore store = Open(folder.Path());
    store.Mutate(Append(Item(StoreIdA, "A")));
    // The whole array is replaced, so that the generations share no item and each title tells
    // which one it came from.
    store.Mutate([](Json& items) { items = Json::array({Item(StoreIdB, "B")}); });
    EXPECT_TRUE(store.RetiredItems().empty());
    EXPECT_EQ(Titles(store.PreviousItems()), TitleList({"A"}));
    const std::string bytesOfB = StoreTestFolder::Read(folder.Path("index.json"));

    store.Mutate([](Json& items) { items = Json::array({Item(StoreIdC, "C")}); });
    // The previous index is the earlier file byte for byte, not a new rendering of its items.
    EXPECT_EQ(StoreTestFolder::Read(folder.Path("previous.json")), bytesOfB);
    EXPECT_EQ(Titles(store.RetiredItems()), TitleList({"A"}));
    EXPECT_EQ(Titles(store.PreviousItems()), TitleList({"B"}));
    EXPECT_EQ(store.Revision(), 3);

    // Retired items are those of the next mutation only.
    store.Mutate([](Json&) {});
    EXPECT_TRUE(store.RetiredItems().empty());

    // A reloaded store sees the same two generations.
    ManagedStore reloaded = Open(folder.Path());
    EXPECT_FALSE(reloaded.LoadError().has_value());
    EXPECT_EQ(Titles(ManagedStore::SnapshotRows(reloaded.Current())), TitleList({"C"}));
    EXPECT_EQ(Titles(reloaded.PreviousItems()), TitleList({"B"}));
    // The revision counts the changes made through one opened store. It is not kept in the index,
    // so it starts from 0 after a reload and can't be compared between two stores.
    EXPECT_EQ(reloaded.Revision(), 0);
}

TEST(ManagedStore, AnIndexThatIsNotValidFailsToLoadAndBlocksChanges)
{
    struct Row {
        const char* what;
        std::string index;
        // Empty for the one row that must load.
        std::string loadError;
    };
    const std::string a = ItemText(StoreIdA, "A");
    // The checks go from the frame to the items: members, version and count give one message, ids
    // another, and the owner's check its own. The version must be the integer 1, so 1.0 is
    // refused. The row over the limit holds four valid items against a limit of three, so nothing
    // but their number is wrong.
    const Row rows[] = {
        {"a third member", R"({"version":1,"items":[],"extra":0})", "Неподдерживаемый индекс библиотеки"},
        {"version 2", R"({"version":2,"items":[]})", "Неподдерживаемый индекс библиотеки"},
        {"version as text", R"({"version":"1","items":[]})", "Неподдерживаемый индекс библиотеки"},
        {"version as a fraction", R"({"version":1.0,"items":[]})", "Неподдерживаемый индекс библиотеки"},
        {"items no array", R"({"version":1,"items":{}})", "Неподдерживаемый индекс библиотеки"},
        {"no items", R"({"version":1,"list":[]})", "Неподдерживаемый индекс библиотеки"},
        {"one item over the limit",
            Index(a + "," + ItemText(StoreIdB, "B") + "," + ItemText(StoreIdC, "C") + ","
                + ItemText("2c1d4e3b-0000-4000-8000-000000000000", "D")),
            "Неподдерживаемый индекс библиотеки"},
        {"the same id twice", Index(a + "," + a), "Неверная идентичность библиотеки"},
        {"the same id in another case", Index(a + "," + ItemText("0F8FAD5B-D9CB-469F-A165-70867728950E", "A")), ""},
        {"an id that is no GUID", Index(ItemText("0f8fad5b-d9cb-469f-a165", "A")), "Неверная идентичность библиотеки"},
        {"an id that is a number", Index(R"({"id":5,"title":"A"})"), "Неверная идентичность библиотеки"},
        {"no id", Index(R"({"title":"A"})"), "Неверная идентичность библиотеки"},
        {"an item that is no object", Index(R"("x")"), "Неверная идентичность библиотеки"},
        {"an item the owner refuses", Index(R"({"id":")" + StoreIdA + R"("})"), "Нет названия"},
        {"a repeated name", R"({"version":1,"version":1,"items":[]})", "Повторное поле индекса"},
        {"not JSON", R"({"version":1,"items":[)", "Повреждён индекс"},
        {"trailing text", R"({"version":1,"items":[]} x)", "Повреждён индекс"},
        {"an array", R"([])", "Повреждён индекс"},
        {"too large", Index(std::string(ByteLimit, ' ')), "Слишком много данных"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        StoreTestFolder folder;
        folder.Write("index.json", row.index);
        ManagedStore store = Open(folder.Path());
        if (row.loadError.empty()) {
            // Identifiers are compared by their exact text.
            EXPECT_FALSE(store.LoadError().has_value());
            continue;
        }
        EXPECT_EQ(store.LoadError(), row.loadError);
        // After a failed load the store looks empty, so callers must ask LoadError to tell a
        // damaged library from a new one.
        EXPECT_EQ(Orvane::Core::CompactText(store.Current()), R"({"version":1,"items":[]})");
        // Without this refusal the empty contents plus the new item would be written over the
        // index that could not be read.
        EXPECT_EQ(StoreMessageOf([&] { store.Mutate(Append(Item(StoreIdB, "B"))); }), StoreBlocked + row.loadError);
        EXPECT_EQ(StoreTestFolder::Read(folder.Path("index.json")), row.index);
        // The refusal comes before the lock is taken, so a blocked store leaves no new file
        // behind.
        EXPECT_FALSE(StoreTestFolder::Exists(folder.Path(".write.lock")));
    }
}

TEST(ManagedStore, TheMembersMayBeReadInAnyOrderAndAreWrittenInTheirOwn)
{
    StoreTestFolder folder;
    // The items come before the version here, the other way round from what the store writes.
    folder.Write("index.json", R"({"items":[)" + ItemText(StoreIdA, "A") + R"(],"version":1})");
    ManagedStore store = Open(folder.Path());
    ASSERT_FALSE(store.LoadError().has_value());
    // Equal whatever the order of members: nothing to write.
    store.Mutate([](Json&) {});
    EXPECT_EQ(store.Revision(), 0);
    store.Mutate(Append(Item(StoreIdB, "B")));
    // The first real change writes the whole index anew, which also puts the members back in their
    // usual order.
    EXPECT_EQ(StoreTestFolder::Read(folder.Path("index.json")), Index(ItemText(StoreIdA, "A") + "," + ItemText(StoreIdB, "B")));
}

TEST(ManagedStore, OtherFailuresWhileLoading)
{
    struct Row {
        const char* what;
        std::function<void(const StoreTestFolder&)> make;
        std::string loadError;
    };
    // The error of the index comes first, then that of the previous one with its prefix, joined by
    // a semicolon. The second row has no index at all, which alone would be an empty store.
    const Row rows[] = {
        {"a folder in place of the index", [](auto& f) { f.Folder("index.json"); }, "Вместо файла библиотеки обнаружена папка"},
        {"a damaged previous index", [](auto& f) { f.Write("previous.json", "{"); },
            "Предыдущее поколение: Повреждён индекс"},
        {"both damaged",
            [](auto& f) {
                f.Write("index.json", "[]");
                f.Write("previous.json", R"({"version":2,"items":[]})");
            },
            "Повреждён индекс; Предыдущее поколение: Неподдерживаемый индекс библиотеки"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        StoreTestFolder folder;
        row.make(folder);
        ManagedStore store = Open(folder.Path());
        EXPECT_EQ(store.LoadError(), row.loadError);
        // A damaged previous index is enough to block changes, as the next one would push it out
        // and lose it.
        EXPECT_EQ(StoreMessageOf([&] { store.Mutate(Append(Item(StoreIdB, "B"))); }), StoreBlocked + row.loadError);
    }

    // The folder of the store itself may not be a link; the previous index is read through it
    // and refused as well.
    StoreTestFolder folder;
    folder.Folder("real");
    // The link and its target both lie in the test folder, where stores open normally, so the
    // refusal is due to the link and not to the place.
    std::filesystem::create_symlink(folder.Path("real"), folder.Path("linked"));
    ManagedStore linked = Open(folder.Path("linked"));
    EXPECT_EQ(linked.LoadError(), "SYMLINK_REFUSED: ; Предыдущее поколение: SYMLINK_REFUSED: ");
}

TEST(ManagedStore, AFolderOutsideTheRuntimeFolderIsRefused)
{
    // The runtime folder itself is refused like its neighbour and a folder elsewhere: a store has
    // to lie below it.
    for (const std::string& path : {Tamsel::Paths::At("library"), Tamsel::Paths::At("runtime"), std::string("/tmp")}) {
        SCOPED_TRACE(path);
        ManagedStore store = Open(path);
        EXPECT_EQ(store.LoadError(), "Библиотека вне частного хранилища");
        EXPECT_EQ(StoreMessageOf([&] { store.Mutate(Append(Item(StoreIdA, "A"))); }), StoreBlocked + "Библиотека вне частного хранилища");
        // Restoring checks the folder by itself and fails with its own message, without the prefix
        // that Mutate adds.
        EXPECT_EQ(StoreMessageOf([&] { store.RecoverPrevious(); }), "Недопустимое частное хранилище");
    }
}

TEST(ManagedStore, RecoverPreviousRestoresThePreviousIndexAndKeepsTheDamagedOne)
{
    StoreTestFolder folder;
    const std::string previous = Index(ItemText(StoreIdA, "A"));
    // The same id twice: well-formed JSON that fails only the check of identities.
    const std::string damaged = Index(ItemText(StoreIdB, "B") + "," + ItemText(StoreIdB, "B"));
    folder.Write("previous.json", previous);
    folder.Write("index.json", damaged);
    ManagedStore store = Open(folder.Path());
    EXPECT_EQ(store.LoadError(), "Неверная идентичность библиотеки");
    // The previous items are loaded even though the index was refused, so an owner can show what a
    // restore would bring back.
    EXPECT_EQ(Titles(store.PreviousItems()), TitleList({"A"}));

    store.RecoverPrevious();
    EXPECT_FALSE(store.LoadError().has_value());
    EXPECT_EQ(StoreTestFolder::Read(folder.Path("index.json")), previous);
    // Restoring copies the previous index and does not move it, so both files hold the same
    // generation afterwards.
    EXPECT_EQ(StoreTestFolder::Read(folder.Path("previous.json")), previous);
    const auto setAside = folder.NamesStartingWith("unreadable-");
    ASSERT_EQ(setAside.size(), 1u);
    EXPECT_TRUE(setAside[0].ends_with(".json"));
    // The name is made of the prefix, a GUID without hyphens and the extension; 11 is the length
    // of "unreadable-" and 5 that of ".json".
    EXPECT_TRUE(StoreTestFolder::IsCompactGuid(setAside[0].substr(11, setAside[0].size() - 11 - 5)));
    EXPECT_EQ(StoreTestFolder::Read(folder.Path(setAside[0])), damaged);
    EXPECT_EQ(Titles(ManagedStore::SnapshotRows(store.Current())), TitleList({"A"}));
    // A restore counts as a change, so an edit prepared against revision 0 would be refused after
    // it.
    EXPECT_EQ(store.Revision(), 1);

    // Changes work again, and the restored generation becomes the previous one.
    store.Mutate(Append(Item(StoreIdC, "C")), 1);
    EXPECT_EQ(StoreTestFolder::Read(folder.Path("previous.json")), previous);
    // Both files held A after the restore, so the generation pushed out is A too, although A is
    // still in the index and in the new previous one. Retired items are the contents of the
    // dropped generation, not items that nothing refers to any more.
    EXPECT_EQ(Titles(store.RetiredItems()), TitleList({"A"}));
}

TEST(ManagedStore, RecoverPreviousNeedsAValidPreviousIndex)
{
    StoreTestFolder folder;
    folder.Write("index.json", "[]");
    ManagedStore withoutPrevious = Open(folder.Path());
    // Without a previous file there is nothing to restore, and the damaged index is left where it
    // is.
    EXPECT_EQ(StoreMessageOf([&] { withoutPrevious.RecoverPrevious(); }), "Предыдущая версия недоступна");

    // The item is a number, so it has no id, and the previous index fails the same check as a main
    // one would.
    folder.Write("previous.json", R"({"version":1,"items":[1]})");
    ManagedStore damagedPrevious = Open(folder.Path());
    EXPECT_EQ(StoreMessageOf([&] { damagedPrevious.RecoverPrevious(); }), "Неверная идентичность библиотеки");
    EXPECT_EQ(StoreTestFolder::Read(folder.Path("index.json")), "[]");
    // The previous index is checked before the damaged one is set aside, so a failed restore
    // changes no file.
    EXPECT_TRUE(folder.NamesStartingWith("unreadable-").empty());
    EXPECT_TRUE(damagedPrevious.LoadError().has_value());

    // Another copy's change since loading is refused here too.
    folder.Write("previous.json", Index(ItemText(StoreIdA, "A")));
    // The new previous file is valid, but it is not the one this store loaded. The store would
    // have to be opened again to restore from it.
    EXPECT_EQ(StoreMessageOf([&] { damagedPrevious.RecoverPrevious(); }), StoreAlreadyOpen);
}

// The second argument of Mutate is the revision that the caller's edit was based on. Calls that
// leave it out are not compared with the current revision.
TEST(ManagedStore, AnEditAgainstAnOlderRevisionIsRefused)
{
    StoreTestFolder folder;
    ManagedStore store = Open(folder.Path());
    store.Mutate(Append(Item(StoreIdA, "A")), 0);
    store.Mutate(Append(Item(StoreIdB, "B")), 1);
    // Two changes have brought the store to revision 2, so an edit based on 1 is refused before it
    // can add C.
    EXPECT_EQ(StoreMessageOf([&] { store.Mutate(Append(Item(StoreIdC, "C")), 1); }), "Библиотека изменилась; повторите действие");
    EXPECT_EQ(store.Revision(), 2);
    EXPECT_EQ(Titles(ManagedStore::SnapshotRows(store.Current())), TitleList({"A", "B"}));
}

TEST(ManagedStore, AnEditGivingAnInvalidIndexChangesNothing)
{
    struct Row {
        const char* what;
        ManagedStore::Edit edit;
        std::string failure;
    };
    // Each edit starts from a store that holds A. The row with too many items adds three to it,
    // which makes four against the limit of three. The last row shows that an exception from the
    // edit itself reaches the caller with its text unchanged.
    const Row rows[] = {
        {"a repeated id", Append(Item(StoreIdA, "again")), "Неверная идентичность библиотеки"},
        {"an id that is no GUID", Append(Item("x", "X")), "Неверная идентичность библиотеки"},
        {"an item the owner refuses", Append(Json{{"id", StoreIdB}}), "Нет названия"},
        {"too many items",
            [](Json& items) {
                // The last id is spelled as a string because all elements of the braced list must
                // have one type for the loop to deduce it.
                for (const auto& id : {StoreIdB, StoreIdC, std::string("2c1d4e3b-0000-4000-8000-000000000000")}) {
                    items.push_back(Item(id, "x"));
                }
            },
            "Неподдерживаемый индекс библиотеки"},
        {"no array", [](Json& items) { items = Json::object(); }, "Неподдерживаемый индекс библиотеки"},
        {"too many bytes", Append(Item(StoreIdB, std::string(ByteLimit, 'x'))), "Библиотека превышает предел"},
        {"the owner's own failure", [](Json&) { throw std::runtime_error("Отменено"); }, "Отменено"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        StoreTestFolder folder;
        ManagedStore store = Open(folder.Path());
        store.Mutate(Append(Item(StoreIdA, "A")));
        const std::string before = StoreTestFolder::Read(folder.Path("index.json"));
        EXPECT_EQ(StoreMessageOf([&] { store.Mutate(row.edit); }), row.failure);
        EXPECT_EQ(StoreTestFolder::Read(folder.Path("index.json")), before);
        // The previous index is not created either, so a refused edit has not begun to move the
        // generations.
        EXPECT_FALSE(StoreTestFolder::Exists(folder.Path("previous.json")));
        EXPECT_EQ(store.Revision(), 1);
        // The edit may already have altered the items it was given when the check fails, so the
        // contents seen by readers must not be the ones it worked on.
        EXPECT_EQ(Titles(ManagedStore::SnapshotRows(store.Current())), TitleList({"A"}));
        // The lock was given back: the next change goes through.
        store.Mutate(Append(Item(StoreIdB, "B")));
    }
}

TEST(ManagedStore, AChangeByAnotherProgramAfterLoadingRefusesTheMutation)
{
    // The store compares both of its files with what it last read or wrote: rewriting the index,
    // removing it or rewriting only the previous one is each enough for a refusal.
    const std::function<void(const StoreTestFolder&)> changes[] = {
        [](auto& f) { f.Write("index.json", Index("")); },
        [](auto& f) { std::filesystem::remove(f.Path("index.json")); },
        [](auto& f) { f.Write("previous.json", Index("")); },
    };
    for (const auto& change : changes) {
        StoreTestFolder folder;
        ManagedStore store = Open(folder.Path());
        store.Mutate(Append(Item(StoreIdA, "A")));
        store.Mutate(Append(Item(StoreIdB, "B")));
        change(folder);
        // Read after the outside change, so the check below proves that the refused mutation left
        // the other program's version alone.
        const std::string index = StoreTestFolder::Read(folder.Path("index.json"));
        EXPECT_EQ(StoreMessageOf([&] { store.Mutate(Append(Item(StoreIdC, "C"))); }), StoreAlreadyOpen);
        EXPECT_EQ(StoreTestFolder::Read(folder.Path("index.json")), index);
        EXPECT_EQ(store.Revision(), 2);
    }
}

// The index and the backup are written separately. When only the backup fails, the change stands
// and Mutate does not throw; the failure is told by a warning instead.
TEST(ManagedStore, AFailedBackupUpdateKeepsTheChangeAndRetiresNothing)
{
    StoreTestFolder folder;
    ManagedStore store = Open(folder.Path());
    store.Mutate(Append(Item(StoreIdA, "A")));
    store.Mutate(Append(Item(StoreIdB, "B")));
    const std::string bytesOfA = StoreTestFolder::Read(folder.Path("previous.json"));
    // Called before the mutation so that the count taken further down belongs to that mutation
    // alone.
    StorageTestEnvironment::TakeDiagnostics();
    Tamsel::PersistenceProbe::Observe([&](std::string_view at, const std::string& target) {
        // Only the replacement of the previous index fails; the index goes through the same kind
        // of write and must succeed.
        if (at == "private.pre-replace" && target == folder.Path("previous.json")) {
            throw std::runtime_error("Нет места на диске");
        }
    });
    store.Mutate(Append(Item(StoreIdC, "C")));
    // The observer is taken away before the next mutation, whose backup would fail as well
    // otherwise.
    Tamsel::PersistenceProbe::Observe({});
    EXPECT_EQ(store.MaintenanceWarning(),
        "Изменения сохранены. Не удалось обновить резервную копию библиотеки. Проверьте доступ к папке и свободное место.");
    // A is still in the previous file, as the backup was not replaced, so it must not be reported
    // as gone.
    EXPECT_TRUE(store.RetiredItems().empty());
    EXPECT_EQ(Titles(store.PreviousItems()), TitleList({"A"}));
    EXPECT_EQ(StoreTestFolder::Read(folder.Path("previous.json")), bytesOfA);
    EXPECT_EQ(Titles(ManagedStore::SnapshotRows(store.Current())), TitleList({"A", "B", "C"}));
    EXPECT_EQ(store.Revision(), 3);
    EXPECT_EQ(StorageTestEnvironment::TakeDiagnostics().size(), 1u);

    // The next backup succeeds and catches up: the previous index goes from {A} straight to {A, B,
    // C}, the old {A} is retired, and the warning is cleared.
    store.Mutate([](Json& items) { items.erase(items.begin()); });
    EXPECT_FALSE(store.MaintenanceWarning().has_value());
    EXPECT_EQ(Titles(store.RetiredItems()), TitleList({"A"}));
}

TEST(ManagedStore, RowsAreTheObjectItemsInOrder)
{
    // The 7 in the middle is no object and is skipped, so a row's number may differ from its
    // position in the array.
    const Json index = Json::parse(R"({"version":1,"items":[{"id":"a"},7,{"id":"b"}]})");
    const auto rows = ManagedStore::Rows(index);
    ASSERT_EQ(rows.size(), 2u);
    // The addresses are equal because Rows refers to the items inside the index. Such rows are
    // valid only as long as the index lives unchanged, while SnapshotRows returns copies.
    EXPECT_EQ(&rows[0].get(), &index["items"][0]);
    EXPECT_EQ(&rows[1].get(), &index["items"][2]);
    EXPECT_EQ(ManagedStore::SnapshotRows(index).size(), 2u);
    // An object without items gives no rows and does not throw.
    EXPECT_TRUE(ManagedStore::SnapshotRows(Json::object()).empty());
}

TEST(GuidText, TheUsualFormsAreAccepted)
{
    // Accepted are 32 digits alone, the hyphenated form, bare or in matching brackets, and the
    // form of hexadecimal numbers, where leading zeros may be left out. Each refused row is a near
    // miss: 31 or 33 digits, a letter past f, a shifted hyphen, unlike brackets, a leading space,
    // brackets without hyphens, a byte of three digits, seven bytes in place of eight, or 0x with
    // no digit.
    const std::pair<const char*, bool> rows[] = {
        {"0f8fad5bd9cb469fa16570867728950e", true},
        {"0F8FAD5BD9CB469FA16570867728950E", true},
        {"0f8fad5b-d9cb-469f-a165-70867728950e", true},
        {"{0f8fad5b-d9cb-469f-a165-70867728950e}", true},
        {"(0f8fad5b-d9cb-469f-a165-70867728950e)", true},
        {"{0x0f8fad5b,0xd9cb,0x469f,{0xa1,0x65,0x70,0x86,0x77,0x28,0x95,0x0e}}", true},
        {"{0xf,0x1,0x0,{0x1,0x2,0x3,0x4,0x5,0x6,0x7,0x8}}", true},
        {"", false},
        {"0f8fad5bd9cb469fa16570867728950", false},
        {"0f8fad5bd9cb469fa16570867728950e0", false},
        {"0f8fad5bd9cb469fa16570867728950g", false},
        {"0f8fad5b-d9cb-469f-a165-70867728950", false},
        {"0f8fad5bd-9cb-469f-a165-70867728950e", false},
        {"{0f8fad5b-d9cb-469f-a165-70867728950e)", false},
        {" 0f8fad5b-d9cb-469f-a165-70867728950e", false},
        {"{0f8fad5bd9cb469fa16570867728950e}", false},
        {"{0x0f8fad5b,0xd9cb,0x469f,{0xa1,0x65,0x70,0x86,0x77,0x28,0x95,0x0e0}}", false},
        {"{0x0f8fad5b,0xd9cb,0x469f,{0xa1,0x65,0x70,0x86,0x77,0x28,0x95}}", false},
        {"{0x0f8fad5b,0xd9cb,0x469f,{0xa1,0x65,0x70,0x86,0x77,0x28,0x95,0x}}", false},
    };
    for (const auto& [text, accepted] : rows) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Orvane::Core::GuidText::Parses(text), accepted);
    }
}
