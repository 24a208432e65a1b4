// The data-set library on a real profile folder: storing, replacing, reading and describing tables,
// unique names, the limits, the delayed deletion of table files, and the refusals that keep a
// damaged, missing or foreign file from taking the rest of the library with it.
#include "data/library/DataLibrary.h"

#include "LibraryProfile.h"

#include "core/json/JsonWriter.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "documents/paths/PersistenceProbe.h"
#include "documents/publication/PublicationException.h"
#include "platform/files/FileSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <string>

using Orvane::Core::Json;
using Tamsel::DataLibrary;
using Tamsel::ManagedStore;
using Tamsel::TableData;

namespace {

// Turns the outcome of an action into one comparable string: code and field for a TamselError, the
// message for other standard exceptions, and an empty string when nothing is thrown. The
// TamselError handler stands first because handlers are tried in order and the general one could
// otherwise take it.
std::string LibraryFailure(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Tamsel::TamselError& failure) {
        return failure.Code() + ":" + failure.Field();
    } catch (const std::exception& failure) {
        return failure.what();
    }
    return "";
}

// Read gives this one text for a missing file and for one past the size limit; Describe has a
// separate text for the second case.
const std::string MissingTableText = "Файл таблицы отсутствует или больше 64 МиБ. Подключите исходную таблицу заново. "
                                     "Если она слишком велика, разделите её на части.";

class DataLibraryTest : public ::testing::Test {
protected:
    // The observer is set without naming a library, so one that throws could outlive its test and
    // break the stores of the next. Clearing it here covers tests that end early through an
    // ASSERT.
    void TearDown() override { Tamsel::PersistenceProbe::Observe({}); }

    // The entries of the current generation in index order; the tests compare them as a list, so
    // place matters as well as content.
    std::vector<Json> Entries(const DataLibrary& library) const
    {
        return ManagedStore::SnapshotRows(library.Store().Current());
    }
    std::string FileOf(const Json& entry) const
    {
        return profile.DataFolder() + "/" + entry.at("file").get<std::string>();
    }
    // Lists what is really on the disk, whether or not an index names it, so leftover and wrongly
    // deleted table files both show up.
    std::set<std::string> TableFiles() const
    {
        std::set<std::string> names;
        // The folder does not exist before the first store, and iterating over a missing folder
        // would throw; the answer is then an empty set.
        if (std::filesystem::exists(profile.DataFolder())) {
            for (const auto& file : std::filesystem::directory_iterator(profile.DataFolder())) {
                const std::string name = file.path().filename().string();
                // Not the index files, the store's lock or a temporary file of the atomic writer.
                if (name != "index.json" && name != "previous.json" && !name.starts_with(".")) {
                    names.insert(name);
                }
            }
        }
        return names;
    }
    static std::vector<DataLibrary::Element> NewSets(int count, const std::string& name = "Набор")
    {
        std::vector<DataLibrary::Element> elements;
        for (int i = 0; i < count; ++i) {
            // The fourth member, the entry to replace, is left out, so each element is a new set.
            // The numbers from 0 keep the names apart, so no name needs a suffix.
            elements.push_back({LibraryTables::Goods(1), "/home/user/набор.csv", name + " " + std::to_string(i)});
        }
        return elements;
    }

    // GoogleTest builds a new fixture object for each test, so each one works in its own profile.
    LibraryProfile profile;
};

}

TEST_F(DataLibraryTest, PutStoresTheTableAndReadsAndDescribesItBack)
{
    DataLibrary library(profile.Path());
    const TableData goods = LibraryTables::Goods(3, "ё");
    const Json entry = library.Put(goods, "/home/user/товары.csv", "Товары");

    std::vector<std::string> keys;
    for (const auto& member : entry.items()) {
        keys.push_back(member.key());
    }
    // Compared as a list, so the order in which the entry's keys are written is checked along with
    // their names.
    EXPECT_EQ(keys, (std::vector<std::string> {"id", "name", "file", "sourcePath", "sha256"}));
    const std::string id = entry["id"].get<std::string>();
    // A lower-case UUID of version 4: the third group must start with 4.
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[0-9a-f]{4}-[0-9a-f]{12}")));
    // The file name starts with the set's id and adds 32 random-looking hex digits, which lets a
    // replacement get a new file while the id stays.
    EXPECT_TRUE(std::regex_match(entry["file"].get<std::string>(), std::regex(id + "-[0-9a-f]{32}\\.json")));
    EXPECT_EQ(entry["sourcePath"], "/home/user/товары.csv");
    // The digest covers the exact bytes of the file on disk, so any later change to them can be
    // noticed on reading.
    EXPECT_EQ(entry["sha256"], Orvane::Core::ValueRules::Hash(TempFolder::Read(FileOf(entry))));
    EXPECT_EQ(Entries(library), std::vector<Json> {entry});

    // A second library on the same folder has to take the table from the disk; it shares no memory
    // with the object that stored it.
    DataLibrary reopened(profile.Path());
    const TableData read = reopened.Read(entry);
    EXPECT_EQ(read.Columns(), goods.Columns());
    EXPECT_EQ(read.Rows(), goods.Rows());
    EXPECT_EQ(read.SourceRows(), goods.SourceRows());
    EXPECT_EQ(read.Import(), goods.Import());

    const DataLibrary::Metadata facts = reopened.Describe(entry);
    EXPECT_EQ(facts.Sheet, "");
    EXPECT_EQ(facts.Rows, 3);
    EXPECT_EQ(facts.Columns, 2);
    EXPECT_EQ(facts.Saved, Orvane::Platform::FileSystem::LastWriteTime(FileOf(entry)));
    // Describe without a Read before it parses once and caches the facts.
    DataLibrary fresh(profile.Path());
    // This object has read nothing yet, so Describe must work out the facts from the file itself
    // and agree with the answer given after a Read.
    EXPECT_EQ(fresh.Describe(entry), facts);
}

TEST_F(DataLibraryTest, TakenNamesGetANumberAndLetterCaseMakesANameOfItsOwn)
{
    DataLibrary library(profile.Path());
    library.Put(LibraryTables::Goods(1), "a.csv", "Товары");
    // Names are settled one after another within a single call: "Товары" is taken in the library,
    // so the first element gets (2), and the second must see that (2) and gets (3). The lower-case
    // name clashes with none of them.
    const std::vector<Json> stored = library.PutMany({
        {LibraryTables::Goods(1), "b.csv", "Товары"},
        {LibraryTables::Goods(1), "c.csv", "Товары"},
        {LibraryTables::Goods(1), "d.csv", "товары"},
    });
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0]["name"], "Товары (2)");
    EXPECT_EQ(stored[1]["name"], "Товары (3)");
    EXPECT_EQ(stored[2]["name"], "товары");
    EXPECT_EQ(Entries(library).size(), 4u);
}

TEST_F(DataLibraryTest, ReplacingKeepsNameIdAndPlaceAndDeletesTheOldFileOnlyOnceBothGenerationsDropIt)
{
    DataLibrary library(profile.Path());
    const std::vector<Json> first = library.PutMany({
        {LibraryTables::Goods(1), "a.csv", "Товары"},
        {LibraryTables::Goods(1), "b.csv", "Остатки"},
    });
    // The replacement goes to a new file instead of overwriting the old one. The current
    // generation then names the new file and the previous one still names the old.
    const Json replaced = library.Put(LibraryTables::Goods(2), "a.csv", "Товары", first[0]);
    EXPECT_EQ(replaced["id"], first[0]["id"]);
    EXPECT_EQ(replaced["name"], "Товары");
    EXPECT_NE(replaced["file"], first[0]["file"]);
    // The replaced set keeps its first place, ahead of the untouched one, instead of moving to the
    // end.
    EXPECT_EQ(Entries(library), (std::vector<Json> {replaced, first[1]}));
    // The previous generation still names the old file, so restoring it finds its table.
    EXPECT_TRUE(std::filesystem::exists(FileOf(first[0])));
    EXPECT_EQ(library.Read(first[0]).Rows().size(), 1u);

    // This store moves the generation with the replacement into the previous place. Now neither
    // generation names first[0]'s file, so it is deleted, while the files of both sets that remain
    // are kept.
    library.Put(LibraryTables::Goods(3), "c.csv", "Цены");
    EXPECT_FALSE(std::filesystem::exists(FileOf(first[0])));
    EXPECT_TRUE(std::filesystem::exists(FileOf(replaced)));
    EXPECT_TRUE(std::filesystem::exists(FileOf(first[1])));

    // A stale entry to replace: the set was replaced meanwhile.
    EXPECT_EQ(LibraryFailure([&] { library.Put(LibraryTables::Goods(4), "a.csv", "Товары", first[0]); }),
        "Таблица изменилась. Повторите действие");
    // The id and file are still right here and only the name differs, yet the store is refused:
    // the entry to replace must match the stored one as a whole, so a change made meanwhile is not
    // overwritten.
    Json renamed = replaced;
    renamed["name"] = "Другое";
    EXPECT_EQ(LibraryFailure([&] { library.Put(LibraryTables::Goods(4), "a.csv", "Товары", renamed); }),
        "Таблица изменилась. Повторите действие");
}

TEST_F(DataLibraryTest, HoldsAtMost512SetsAndStoresAtMost512AtOnce)
{
    DataLibrary library(profile.Path());
    // The limit on one call has its own message and is checked before any table is written, as the
    // empty folder shows.
    EXPECT_EQ(LibraryFailure([&] { library.PutMany(NewSets(513)); }),
        "За один раз можно выбрать до 512 наборов данных. Остальные выберите отдельно.");
    EXPECT_EQ(TableFiles(), std::set<std::string> {});

    // 511 sets and the single one after them fill the library to exactly 512, so the next new set
    // is the first to be refused.
    const std::vector<Json> stored = library.PutMany(NewSets(511));
    library.Put(LibraryTables::Goods(1), "x.csv", "Ещё один");
    EXPECT_EQ(LibraryFailure([&] { library.Put(LibraryTables::Goods(1), "y.csv", "Лишний"); }),
        "В библиотеке можно хранить до 512 наборов данных. Уберите ненужные наборы и повторите сохранение.");
    // Replacing adds no set.
    EXPECT_NO_THROW(library.Put(LibraryTables::Goods(2), "a.csv", "Набор 0", stored[0]));
    EXPECT_EQ(Entries(library).size(), 512u);
    EXPECT_EQ(TableFiles().size(), 513u); // and the replaced table, still in the previous generation
}

TEST_F(DataLibraryTest, RefusesAStoreBeforeItTouchesTheDisk)
{
    DataLibrary library(profile.Path());
    const Json kept = library.Put(LibraryTables::Goods(1), "a.csv", "Товары");
    const std::set<std::string> filesBefore = TableFiles();
    const std::string indexBefore = TempFolder::Read(profile.DataFolder() + "/index.json");

    // Each of these tables starts from a sound one and changes a single field, so the failure can
    // come only from that field.
    TableData::Fields withheld = LibraryTables::Goods(1).Values();
    withheld.WithheldCells = std::make_shared<TableData::CellTexts>(TableData::CellTexts {{{0, 0}, "x"}});
    TableData::Fields unchecked = LibraryTables::Goods(2).Values();
    // Two rows that claim the same source row number; the table's own check refuses that.
    unchecked.SourceRows = std::make_shared<TableData::Numbers>(TableData::Numbers {1, 1});
    const std::string shape = "Не удалось прочитать таблицу. Проверьте её структуру и размер: до 100 000 строк "
                              "данных и до 1 000 000 ячеек. Если данных больше, разделите таблицу на файлы.";
    // 2 x 48 cells of 700,000 letters: 67.2 MB of text, past 64 MiB once written.
    TableData::Fields huge = LibraryTables::Goods(48).Values();
    // The rows are swapped for 48 of the same shape with huge cells, while the fields taken from
    // Goods(48) still fit the row count. So the table passes its check and fails on size alone.
    auto wide = std::make_shared<std::vector<TableData::Row>>(48, TableData::Row(2, std::string(700'000, 'x')));
    huge.Rows = wide;
    struct Row {
        const char* why;
        std::vector<DataLibrary::Element> elements;
        std::string failure;
    };
    // In the row of a failed check a good table comes first. Its file must not appear either,
    // which means that the whole batch is checked before the first file is written. The blank name
    // includes a no-break space, which counts as blank too.
    const Row rows[] = {
        {"nothing", {}, "Выберите хотя бы один набор"},
        {"a blank name", {{LibraryTables::Goods(1), "b.csv", " \t\u00a0"}}, "Введите название набора"},
        {"the same set twice",
            {{LibraryTables::Goods(1), "a.csv", "А", kept}, {LibraryTables::Goods(1), "a.csv", "Б", kept}},
            "Набор повторяется в одной операции"},
        {"a table that fails its check",
            {{LibraryTables::Goods(1), "b.csv", "Б"}, {TableData(unchecked), "c.csv", "В"}}, shape},
        {"withheld cells", {{TableData(withheld), "b.csv", "Б"}},
            "Удержанные ячейки объединения не сохраняются в таблице."},
        {"a table file past 64 MiB", {{TableData(huge), "b.csv", "Б"}},
            "Слишком много данных: до 64 МиБ на одну таблицу и до 128 МиБ для выбранных таблиц вместе. Выберите "
            "меньше строк или разделите таблицы."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(LibraryFailure([&] { library.PutMany(row.elements); }), row.failure);
        // Both the list of files and the index bytes are compared, since a refused store could
        // leave an unnamed file behind without touching the index.
        EXPECT_EQ(TableFiles(), filesBefore);
        EXPECT_EQ(TempFolder::Read(profile.DataFolder() + "/index.json"), indexBefore);
    }
}

TEST_F(DataLibraryTest, AFailedPublicationRemovesTheNewFilesUnlessItsOutcomeIsUnknown)
{
    DataLibrary library(profile.Path());
    const Json kept = library.Put(LibraryTables::Goods(1), "a.csv", "Товары");
    const std::set<std::string> filesBefore = TableFiles();
    // Throws only when the write of index.json reaches the given step. Without the test on the
    // target, writing a table file could fail first, and the case of tables written but not
    // published would never arise.
    const auto failAt = [](const std::string& step) {
        Tamsel::PersistenceProbe::Observe([step](std::string_view at, const std::string& target) {
            if (at == step && target.ends_with("/index.json")) {
                throw std::runtime_error("disk full");
            }
        });
    };

    // The failure comes before the index is replaced, so it is certain that no index names the new
    // files. They are removed and the original message reaches the caller unchanged.
    failAt("private.pre-replace");
    EXPECT_EQ(LibraryFailure([&] { library.PutMany(NewSets(2)); }), "disk full");
    EXPECT_EQ(TableFiles(), filesBefore);
    EXPECT_EQ(Entries(library), std::vector<Json> {kept});

    // Once the replacement has been entered, the library cannot tell whether the new index is in
    // place. It reports this with an exception type of its own, so a caller can treat it
    // differently from a plain failure.
    failAt("private.replace-enter");
    EXPECT_THROW(library.PutMany(NewSets(2)), Tamsel::PublicationException);
    // The index may name them: they stay.
    EXPECT_EQ(TableFiles().size(), filesBefore.size() + 2);

    // Without this the observer would also fail the store below, which is there to show that a
    // library reopened after an unknown outcome takes new sets.
    Tamsel::PersistenceProbe::Observe({});
    DataLibrary reopened(profile.Path());
    EXPECT_NO_THROW(reopened.Put(LibraryTables::Goods(1), "b.csv", "Потом"));
}

TEST_F(DataLibraryTest, ATableWrittenAheadIsNamedByNoIndexUntilPublishedAndARefusedOneLeavesNoFile)
{
    DataLibrary library(profile.Path());
    library.Put(LibraryTables::Goods(1), "a.csv", "Товары");
    const TableData goods = LibraryTables::Goods(4, "ё");
    // WriteNew needs only the folder, not the library object, so a table can be put on the disk
    // before its name is settled. It returns the id and file name that PutWritten needs later.
    const DataLibrary::WrittenTable written = DataLibrary::WriteNew(library.Folder(), goods);
    EXPECT_TRUE(TableFiles().contains(written.File));
    EXPECT_EQ(Entries(library).size(), 1u) << "written, not yet published";

    // Publishing settles the name, here with a number because "Товары" is taken. The id is the one
    // already built into the file name, so it must not be drawn anew.
    const Json entry = library.PutWritten(written, "https://sheet", "Товары");
    EXPECT_EQ(entry["id"], written.Id);
    EXPECT_EQ(entry["name"], "Товары (2)");
    EXPECT_EQ(entry["sha256"], Orvane::Core::ValueRules::Hash(TempFolder::Read(FileOf(entry))));
    EXPECT_EQ(Entries(library).back(), entry);
    EXPECT_EQ(DataLibrary(profile.Path()).Read(entry).Rows(), goods.Rows());

    const DataLibrary::WrittenTable blank = DataLibrary::WriteNew(library.Folder(), goods);
    // A refused PutWritten removes the file it was given. The written table cannot be published
    // again after that; the caller has to write it anew.
    EXPECT_EQ(LibraryFailure([&] { library.PutWritten(blank, "b.csv", "  "); }), "Введите название набора");
    EXPECT_FALSE(TableFiles().contains(blank.File));
    EXPECT_EQ(Entries(library).size(), 2u);
}

TEST_F(DataLibraryTest, ATamperedFileReadsAsDamagedAndIsNeverDeleted)
{
    DataLibrary library(profile.Path());
    const Json entry = library.Put(LibraryTables::Goods(2), "a.csv", "Товары");
    std::string bytes = TempFolder::Read(FileOf(entry));
    // One letter of a cell is changed and the length stays the same. The file is still well-formed
    // JSON, so only the digest tells that it is not the stored table.
    bytes[bytes.find("A-1")] = 'B';
    profile.Write("data/" + entry["file"].get<std::string>(), bytes);

    EXPECT_EQ(LibraryFailure([&] { library.Read(entry); }), "Таблица повреждена");
    EXPECT_EQ(LibraryFailure([&] { library.Describe(entry); }), "Таблица повреждена");
    // After the removal the previous generation still names the file; the first Put below drops it
    // from there too, and the second gives the clean-up one more chance. A file with its original
    // content would be gone by then.
    library.RemoveMany({entry["id"].get<std::string>()});
    library.Put(LibraryTables::Goods(1), "b.csv", "Другие");
    library.Put(LibraryTables::Goods(1), "c.csv", "Третьи");
    // Both generations dropped it long ago; its content is not what the library wrote.
    EXPECT_EQ(TempFolder::Read(FileOf(entry)), bytes);
}

TEST_F(DataLibraryTest, AMissingOrOversizedTableFileFailsOnlyItsOwnEntry)
{
    std::vector<Json> stored;
    Json oversized;
    {
        DataLibrary library(profile.Path());
        stored = library.PutMany(NewSets(2));
        // A separate store, so the two generations differ: the current one names three sets, the
        // previous one the first two.
        oversized = library.Put(LibraryTables::Goods(1), "c.csv", "Третий");
    }
    // The files are damaged after the first library object has gone out of scope, so the one
    // opened below meets them on loading.
    std::filesystem::remove(FileOf(stored[0]));
    // Sparse: one byte past 64 MiB costs no disk.
    std::filesystem::resize_file(FileOf(oversized), DataLibrary::TableFileLimit + 1);

    DataLibrary library(profile.Path());
    // Loading checks the entries and not the table files behind them. Otherwise one lost file
    // would make the whole library unusable.
    EXPECT_FALSE(library.Store().LoadError());
    EXPECT_EQ(Entries(library).size(), 3u);
    EXPECT_EQ(library.Store().PreviousItems().size(), 2u);
    EXPECT_EQ(LibraryFailure([&] { library.Read(stored[0]); }), MissingTableText);
    EXPECT_EQ(LibraryFailure([&] { library.Describe(stored[0]); }), MissingTableText);
    EXPECT_EQ(LibraryFailure([&] { library.Read(oversized); }), MissingTableText);
    // Describe tells an oversized file from a missing one, and its message says what to do about
    // the size.
    EXPECT_EQ(LibraryFailure([&] { library.Describe(oversized); }),
        "Файл таблицы больше 64 МиБ. Разделите таблицу на части и повторите подключение.");
    EXPECT_EQ(library.Read(stored[1]).Rows().size(), 1u);
    EXPECT_NO_THROW(library.Put(LibraryTables::Goods(1), "d.csv", "Четвёртый"));
    // Removing the broken set must work without its file, since this is how a user gets rid of it.
    EXPECT_NO_THROW(library.RemoveMany({stored[0]["id"].get<std::string>()}));
    // Restoring a generation that names the missing file works too.
    EXPECT_NO_THROW(library.Store().RecoverPrevious());
}

TEST_F(DataLibraryTest, RemoveManyRemovesAllOrNothing)
{
    DataLibrary library(profile.Path());
    // An empty list changes nothing, so not even the data folder is created.
    library.RemoveMany({});
    EXPECT_FALSE(std::filesystem::exists(profile.DataFolder()));

    const std::vector<Json> stored = library.PutMany(NewSets(3));
    const std::string a = stored[0]["id"], b = stored[1]["id"];
    // A repeated id counts once; it must not be taken for a set that is already gone.
    library.RemoveMany({a, a});
    // The first id is still valid and the second is gone. The check has to cover the whole list
    // before anything changes, or the valid set would be lost although the call failed.
    EXPECT_EQ(LibraryFailure([&] { library.RemoveMany({b, a}); }),
        "Один из наборов уже удалён. Выберите наборы заново");
    EXPECT_EQ(Entries(library), (std::vector<Json> {stored[1], stored[2]}));
    // The removed set's table stays while the previous generation names it.
    EXPECT_TRUE(std::filesystem::exists(FileOf(stored[0])));
    // Now the current generation holds one set and the previous one two, neither of them
    // stored[0], so its file goes. The refused call before this made no new generation, or the
    // file would have been deleted earlier.
    library.RemoveMany({b});
    EXPECT_FALSE(std::filesystem::exists(FileOf(stored[0])));
    EXPECT_TRUE(std::filesystem::exists(FileOf(stored[1])));
}

TEST_F(DataLibraryTest, ADamagedIndexOrALinkedFolderBlocksEveryChange)
{
    {
        DataLibrary library(profile.Path());
        library.Put(LibraryTables::Goods(1), "a.csv", "Товары");
    }
    // Well-formed JSON with an incomplete entry: the file parses, and it is the check of the entry
    // that fails the load.
    profile.Write("data/index.json", "{\"version\":1,\"items\":[{\"id\":\"x\"}]}");
    DataLibrary damaged(profile.Path());
    // ASSERT stops the test here when there is no error, because the lines below read the text out
    // of the optional.
    ASSERT_TRUE(damaged.Store().LoadError());
    // A change fails with the same text as the load, so the user learns the cause, and the damaged
    // index is not overwritten by a fresh one.
    EXPECT_EQ(LibraryFailure([&] { damaged.Put(LibraryTables::Goods(1), "b.csv", "Б"); }),
        *damaged.Store().LoadError());

    LibraryProfile linkedProfile;
    TempFolder elsewhere;
    // The data folder is a link to a folder outside the profile. Both the load and the store must
    // refuse it.
    linkedProfile.Link("data", elsewhere.Path());
    DataLibrary linked(linkedProfile.Path());
    ASSERT_TRUE(linked.Store().LoadError());
    EXPECT_TRUE(linked.Store().LoadError()->starts_with("SYMLINK_REFUSED")) << *linked.Store().LoadError();
    EXPECT_EQ(LibraryFailure([&] { linked.Put(LibraryTables::Goods(1), "b.csv", "Б"); }), *linked.Store().LoadError());
    // Nothing may have been written through the link, not even a lock or a temporary file.
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.Path()));
}

TEST(DataLibraryEntries, TheEntryCheckLooksAtTheEntryAlone)
{
    const std::string id = "0f8fad5b-d9cb-469f-a165-70867728950e";
    const std::string digest(64, 'a');
    // A file name that fits the id: the id, a dash, 32 hex digits and the extension. No such file
    // exists, and the check must pass all the same.
    const Json good {{"id", id}, {"name", "Товары"}, {"file", id + "-" + std::string(32, 'b') + ".json"},
        {"sourcePath", "a.csv"}, {"sha256", digest}};
    // Changes one key in a copy of the good entry, so each case below has a single reason to fail.
    const auto with = [&](const char* key, const Json& value) {
        Json entry = good;
        entry[key] = value;
        return entry;
    };
    Json extra = good;
    extra["more"] = 1;
    Json missing = good;
    missing.erase("sourcePath");
    struct Row {
        const char* why;
        Json entry;
        std::string failure;
    };
    // A null and a value of the wrong type give different codes, each with the name of the key,
    // while a string of the wrong form gives the general text. A file name that is well formed but
    // starts with another id is refused, so an entry cannot lay claim to another set's table.
    const Row rows[] = {
        {"a good entry whose file is nowhere", good, ""},
        {"an extra key", extra, "Неизвестные поля набора данных"},
        {"a missing key", missing, "Неизвестные поля набора данных"},
        {"a null file", with("file", nullptr), "MISSING_STRING:file"},
        {"a numeric id", with("id", 5), "INVALID_STRING:id"},
        {"a null source path", with("sourcePath", nullptr), "MISSING_STRING:sourcePath"},
        {"a numeric name", with("name", 1), "INVALID_STRING:name"},
        {"a blank name", with("name", "  "), "Неверная запись таблицы"},
        {"another set's file", with("file", "7c9e6679-7425-40de-944b-e07fc1f90ae7-" + std::string(32, 'b') + ".json"),
            "Неверная запись таблицы"},
        {"a null digest", with("sha256", nullptr), "MISSING_STRING:sha256"},
        {"an upper-case digest", with("sha256", std::string(64, 'A')), "Неверная запись таблицы"},
        {"a short digest", with("sha256", std::string(63, 'a')), "Неверная запись таблицы"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(LibraryFailure([&] { DataLibrary::CheckEntry(row.entry); }), row.failure);
    }
}

TEST(DataLibraryEntries, OwnedFileTakesOnlyTheSetsOwnBareNames)
{
    const std::string id = "0f8fad5b-d9cb-469f-a165-70867728950e";
    const std::string digits(32, 'c');
    struct Row {
        std::string file;
        bool owned;
    };
    // Some refused names have exactly the length of a good one: a digit in place of the dash, or a
    // NUL in place of the last hex digit. A check of length and ending alone would let them pass.
    // Any folder part is refused, even one that leads back to the same place.
    const Row rows[] = {
        {id + "-" + digits + ".json", true},
        {id + "-0123456789abcdef0123456789abcdef.json", true},
        {id + "-" + std::string(32, 'C') + ".json", false},
        {id + "-" + std::string(31, 'c') + ".json", false},
        {id + "-" + digits + ".JSON", false},
        {id + "_" + digits + ".json", false},
        {id + digits + "0.json", false},
        {"../" + id + "-" + digits + ".json", false},
        {"/tmp/" + id + "-" + digits + ".json", false},
        {"x/../" + id + "-" + digits + ".json", false},
        {id + "-" + digits + ".json" + std::string(1, '\0'), false},
        {id + "-" + digits.substr(1) + std::string(1, '\0') + ".json", false},
        {"../x", false},
        {"", false},
    };
    for (const Row& row : rows) {
        // PrintToString escapes the NUL characters and puts quotes around the empty name, so each
        // case can be recognised in the output.
        SCOPED_TRACE(::testing::PrintToString(row.file));
        EXPECT_EQ(DataLibrary::OwnedFile(row.file, id), row.owned);
    }
    // The file name starts with the given id and has the right tail, but the id itself is a path.
    // The form of the id must be checked too, or the name would lead out of the data folder.
    EXPECT_FALSE(DataLibrary::OwnedFile("../x-" + digits + ".json", "../x"));
}
