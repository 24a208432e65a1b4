// A label's table as its readers see it: the chosen stored table, read alone or with the label's
// extras, cached until something it depends on changes; the row on show; the label filled with a row.
#include "appcore/datapanel/LabelTables.h"
#include "appcore/datapanel/RowDocuments.h"
#include "appcore/datapanel/RowScenes.h"
#include "appcore/scenes/SceneBuilder.h"
#include "rendering/construction/SceneConstruction.h"

#include "support/Files.h"
#include "support/ShippedPolicy.h"
#include "support/TempFolder.h"

#include "core/json/StrictJson.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "data/library/DataLibrary.h"
#include "documents/paths/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Orvane::Core::Json;
using Orvane::Core::ValueRules;
using Tamsel::LabelTables;
using Tamsel::TableData;
using Tamsel::ZiverChoice;

// One object plays both record interfaces, so the fixture passes it to LabelTables twice. The maps
// are public so that a test can change a record between two reads and see whether the change is
// noticed.
class FakeLabelRecords : public Tamsel::LabelSourceRecords, public Tamsel::HiddenColumnRecords {
public:
    std::optional<ZiverChoice> ZiverSources(const std::string& documentId) override
    {
        const auto found = records.find(documentId);
        // An unknown label gives no record at all, which is a different case from a record whose
        // Main is empty; the tests use both.
        return found == records.end() ? std::nullopt : std::optional<ZiverChoice>(found->second);
    }
    std::vector<std::string> HiddenColumns(const std::string& tableId) override
    {
        const auto found = hidden.find(tableId);
        return found == hidden.end() ? std::vector<std::string>() : found->second;
    }

    std::map<std::string, ZiverChoice> records;
    std::map<std::string, std::vector<std::string>> hidden;
};

// Builds a table as if read from a CSV file with a header, hence the source numbers from 2. Rows
// may be shorter than the column list, and some tests depend on that.
TableData LabelTable(std::vector<std::string> columns, std::vector<TableData::Row> rows)
{
    auto sourceRows = std::make_shared<TableData::Numbers>();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        sourceRows->push_back(static_cast<std::int32_t>(r + 2));
    }
    TableData::Fields fields;
    fields.Columns = std::make_shared<const TableData::Names>(std::move(columns));
    fields.Rows = std::make_shared<const std::vector<TableData::Row>>(std::move(rows));
    fields.SourceRows = std::move(sourceRows);
    fields.Import = Tamsel::TableImportOptions {.Kind = "csv", .Encoding = "utf8", .Delimiter = "semicolon"};
    return TableData(std::move(fields));
}

ZiverChoice LabelChoice(std::string main, std::vector<std::string> extra = {})
{
    return ZiverChoice {.Main = std::move(main), .Extra = std::move(extra), .Files = {}, .Codes = {}};
}

// The id is enough where only the label's record matters, because the sources are looked up by it.
Json LabelDocument(const std::string& id)
{
    return Json {{"id", id}};
}

// The stored label whose text "Название" and EAN-13 "EAN" are bound to those columns, with column
// fields "Артикул" (column "SKU") and "Размер" (column "Size") in its QR code.
LabelTables::DocumentPtr BoundLabel()
{
    // The stored label supplies the elements used by index in the tests below: 1 is the text bound
    // to "Название", 2 the QR code and 6 the EAN-13. Changing their order in that file breaks
    // those tests.
    Json document = Orvane::Core::StrictJson::ParseDocument(
        TestSupport::ReadFile(
        (std::filesystem::path(ZQ_TEST_DATA_DIR).parent_path().parent_path() / "core/data/documents/valid-label.json")
            .string()));
    // Both fields have samples, so a test that finds "A-1" or "M" in a filled label knows that a
    // sample was printed instead of a cell.
    document["variables"] = Json::array({
        {{"id", "55555555-5555-4555-8555-555555555555"}, {"name", "Артикул"}, {"kind", "column"}, {"column", "SKU"},
            {"sample", "A-1"}},
        {{"id", "66666666-6666-4666-8666-666666666666"}, {"name", "Размер"}, {"kind", "column"}, {"column", "Size"},
            {"sample", "M"}},
    });
    document["elements"][2]["barcodeValue"] = "{Артикул}/{Размер}";
    return std::make_shared<const Json>(std::move(document));
}

std::string LabelSlot(const Json& document, std::size_t element, const char* slot)
{
    return document["elements"][element][slot].get<std::string>();
}

// Each test gets its own library in a folder with a fresh GUID in its name, so tests cannot see
// each other's stored tables.
class LabelTablesTest : public ::testing::Test {
protected:
    LabelTablesTest()
        : profile(Tamsel::Paths::At("runtime/label-tables-tests/" + Orvane::Core::GuidText::NewCompact()),
            {Tamsel::Paths::At("runtime/label-tables-tests"), Tamsel::Paths::At("runtime"), Tamsel::Paths::At("")})
        , library(profile.Path())
        , tables(library, records, records,
              {.ActiveLabel = [this] { return active; }, .DisplayTitle = [](const Json& entry) {
                   return "«" + ValueRules::S(entry, "name") + "»";
               }})
    {
    }

    std::string Id(const Json& entry) const { return ValueRules::S(entry, "id"); }
    std::string FileOf(const Json& entry) const { return profile.Path("data/" + ValueRules::S(entry, "file")); }

    // The order of these members matters. The library is opened in the profile's folder, and the
    // tables use the library and the records, so each must be built after what it needs. They are
    // destroyed in reverse, which keeps the folder until nothing uses it.
    TempFolder profile;
    Tamsel::DataLibrary library;
    FakeLabelRecords records;
    LabelTables::DocumentPtr active;
    LabelTables tables;
};

TEST_F(LabelTablesTest, TheChosenSourceIsTheLabelsMainTableWhileTheLibraryHasIt)
{
    const Json goods = library.Put(LabelTable({"Артикул"}, {{"A-1"}}), "/tmp/goods.csv", "Товары");
    const std::vector<Json> entries = tables.Library();
    ASSERT_EQ(entries.size(), 1U);
    records.records["no-main"] = LabelChoice("");
    records.records["removed"] = LabelChoice("gone");
    records.records["chosen"] = LabelChoice(Id(goods));
    // Each case but the last breaks one link of the chain from label to record to main table to
    // library. "chosen" with no entries has a good record but a library list without its table;
    // "removed" names an id the library never had.
    const struct {
        std::optional<std::string> label;
        std::vector<Json> entries;
        bool chosen;
    } cases[] = {
        {std::nullopt, entries, false},
        {"chosen", {}, false},
        {"no-record", entries, false},
        {"no-main", entries, false},
        {"removed", entries, false},
        {"chosen", entries, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label.value_or("(none)"));
        const Json document = LabelDocument(c.label.value_or(""));
        // A missing label is passed as a null pointer, not as a document with an empty id.
        const std::optional<Json> source = tables.ChosenSource(c.label ? &document : nullptr, c.entries);
        // The source is read only after this check, so a wrong answer ends the test instead of
        // reading an empty optional.
        ASSERT_EQ(source.has_value(), c.chosen);
        if (c.chosen) {
            EXPECT_EQ(Id(*source), Id(goods));
        }
    }
}

TEST_F(LabelTablesTest, ExtrasJoinOnlyOntoTheLabelsMainTableAndTheirColumnsRememberTheirTable)
{
    const Json goods = library.Put(LabelTable({"Артикул", "Размер"}, {{"A-1", "M"}, {"A-2", "L"}}), "/tmp/goods.csv", "Товары");
    // The prices stand in the opposite order to the goods, so a join by position would give A-1
    // the price 200. The value 100 checked below shows that rows are matched by article.
    const Json prices = library.Put(LabelTable({"Артикул", "Цена"}, {{"A-2", "200"}, {"A-1", "100"}}), "/tmp/p.csv", "Цены");
    // The second extra is not in the library. It is skipped, and the table still opens with the
    // other extra.
    records.records["label"] = LabelChoice(Id(goods), {Id(prices), "gone"});
    const Json label = LabelDocument("label");

    const std::optional<TableData> joined = tables.ReadTable(goods, &label);
    ASSERT_TRUE(joined);
    // The shared column "Артикул" appears once; only "Цена" is added, and it alone is listed with
    // the id of the table it came from.
    EXPECT_EQ(joined->Columns(), (std::vector<std::string> {"Артикул", "Размер", "Цена"}));
    EXPECT_EQ(LabelTables::RowValues(*joined, 0).at("Цена"), "100");
    EXPECT_EQ(tables.JoinedColumnSources(), (std::map<std::string, std::string> {{"Цена", Id(prices)}}));

    // The price list chosen on its own is read alone, though the label has extras.
    const std::optional<TableData> alone = tables.ReadTable(prices, &label);
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->Columns(), (std::vector<std::string> {"Артикул", "Цена"}));

    // Without a document the active label's extras apply, and its version names them.
    active = std::make_shared<const Json>(label);
    EXPECT_EQ(tables.ReadTable(goods)->Columns().size(), 3U);
    // The version joins the main table's digest with the id and digest of each extra that was
    // found, so changing either file changes it. The missing "gone" adds nothing.
    EXPECT_EQ(tables.JoinedVersion(goods),
        ValueRules::S(goods, "sha256") + "+" + Id(prices) + ValueRules::S(prices, "sha256"));
    active = nullptr;
    // The joined table read just before must not be handed back once no label is active: the
    // extras belong to what the cache compares.
    EXPECT_EQ(tables.ReadTable(goods)->Columns().size(), 2U);
    EXPECT_EQ(tables.JoinedVersion(goods), ValueRules::S(goods, "sha256"));
}

TEST_F(LabelTablesTest, TheSameTableComesBackUntilAColumnIsHiddenOrTheSourcesChange)
{
    const Json goods = library.Put(LabelTable({"Артикул", "Размер"}, {{"A-1", "M"}}), "/tmp/goods.csv", "Товары");
    records.records["label"] = LabelChoice(Id(goods));
    const Json label = LabelDocument("label");

    const std::optional<TableData> first = tables.ReadTable(goods, &label);
    ASSERT_TRUE(first);
    EXPECT_TRUE(*tables.ReadTable(goods, &label) == *first);

    // Nobody tells the tables about this change. The next read must notice it by itself, so the
    // hidden columns are checked at each call.
    records.hidden[Id(goods)] = {"Размер"};
    const std::optional<TableData> narrowed = tables.ReadTable(goods, &label);
    ASSERT_TRUE(narrowed);
    EXPECT_FALSE(*narrowed == *first);
    EXPECT_EQ(narrowed->Columns(), (std::vector<std::string> {"Артикул"}));
    EXPECT_TRUE(*tables.ReadTable(goods, &label) == *narrowed);

    // Row 5 is remembered first so that the last check can tell forgetting from clamping: clamped
    // to a table of two rows it would give 1, and only a forgotten row gives 0.
    tables.SetCurrentRow("label", 5);
    tables.SourcesChanged("label");
    // The stored file and the hidden columns are the same as before, yet the tables differ.
    // Equality of TableData here means the same stored data, not equal cells, so this shows that
    // the file was read again.
    EXPECT_FALSE(*tables.ReadTable(goods, &label) == *narrowed);
    EXPECT_EQ(tables.CurrentRow(&label, LabelTable({"A"}, {{"1"}, {"2"}})), 0);
}

TEST_F(LabelTablesTest, AStoredFileFailingItsDigestIsTriedAgainAtEveryCall)
{
    const Json goods = library.Put(LabelTable({"Артикул"}, {{"A-1"}}), "/tmp/goods.csv", "Товары");
    // The exact bytes are kept because the library checks the file against its digest, and only
    // the same bytes will pass again.
    const std::string stored = TempFolder::Read(FileOf(goods));
    ASSERT_TRUE(tables.ReadTable(goods));
    // Without this the next read would be answered from memory and never reach the damaged file.
    tables.ClearCache();
    // Still valid JSON, so it is the digest and not the parser that has to turn it down.
    std::ofstream(FileOf(goods), std::ios::trunc) << "{}";
    EXPECT_FALSE(tables.ReadTable(goods));
    EXPECT_FALSE(tables.ReadTable(goods));
    std::ofstream(FileOf(goods), std::ios::trunc | std::ios::binary) << stored;
    // The cache is not cleared before this call. It succeeds only because the two failures above
    // were not remembered.
    EXPECT_TRUE(tables.ReadTable(goods));
}

TEST_F(LabelTablesTest, TheCurrentRowIsClampedToTheTableWhileTheRememberedRowStays)
{
    const Json label = LabelDocument("label");
    const TableData four = LabelTable({"A"}, {{"1"}, {"2"}, {"3"}, {"4"}});
    EXPECT_EQ(tables.CurrentRow(&label, four), 0);
    // The row is stored as given and limited only when asked for: with 10 remembered, four rows
    // show 3, no rows show 0 and eleven rows show 10. The last would be 3 or 0 if a smaller table
    // had overwritten the remembered row.
    tables.SetCurrentRow("label", 10);
    EXPECT_EQ(tables.CurrentRow(&label, four), 3);
    EXPECT_EQ(tables.CurrentRow(&label, LabelTable({"A"}, {})), 0);
    EXPECT_EQ(tables.CurrentRow(&label, LabelTable({"A"}, {{"1"}, {"2"}, {"3"}, {"4"}, {"5"}, {"6"}, {"7"}, {"8"}, {"9"}, {"10"}, {"11"}})), 10);
    tables.SetCurrentRow("label", -3);
    EXPECT_EQ(tables.CurrentRow(&label, four), 0);
    EXPECT_EQ(tables.CurrentRow(nullptr, four), 0);
}

TEST(LabelTablesRows, RowValuesNameEveryColumnOnceAndAreEmptyPastTheTable)
{
    // Not validated: a repeated name and a short row still give a defined answer.
    const TableData table = LabelTable({"Цена", "B", "A", "B"}, {{"1", "2", "3", "4"}, {"5"}});
    using Values = std::vector<Tamsel::RowCells::Entry>;
    const auto values = [](const Tamsel::RowCells& cells) { return Values(cells.begin(), cells.end()); };
    // Entries come sorted by name, not in column order, and the first of two equal names wins, so
    // "B" is 2 and never 4.
    EXPECT_EQ(values(LabelTables::RowValues(table, 0)), (Values {{"A", "3"}, {"B", "2"}, {"Цена", "1"}}));
    EXPECT_EQ(values(LabelTables::RowValues(table, 1)), (Values {{"A", ""}, {"B", ""}, {"Цена", "5"}}));
    // Row 2 is past the two rows. All the names are still there with empty cells, so a lookup by
    // name works even without a row.
    EXPECT_EQ(values(LabelTables::RowValues(table, 2)), (Values {{"A", ""}, {"B", ""}, {"Цена", ""}}));
    EXPECT_EQ(values(LabelTables::RowValues(LabelTable({"A"}, {}), 0)), (Values {{"A", ""}}));

    const Tamsel::RowCells row = LabelTables::RowValues(table, 0);
    EXPECT_EQ(row.Find("B"), std::optional<std::string_view>("2"));
    // Names are compared exactly. Find reports a missing name as no value, while at() throws, even
    // for "Цен", which is the beginning of a real name.
    EXPECT_EQ(row.Find("b"), std::nullopt);
    EXPECT_EQ(row.at("Цена"), "1");
    EXPECT_THROW(static_cast<void>(row.at("Цен")), std::out_of_range);
}

TEST(LabelTablesRows, RowValuesKeepTheirTableAlive)
{
    // The table is a temporary: the names and cells must stay readable after it is gone.
    const Tamsel::RowCells row = LabelTables::RowValues(LabelTable({"Артикул", "Размер"}, {{"A-1", "M"}}), 0);
    EXPECT_EQ(row.at("Артикул"), "A-1");
    EXPECT_EQ(row.at("Размер"), "M");
}

TEST(LabelTablesRows, WithRowFillsFieldsAndBoundElementsOfTheColumnsTheTableHas)
{
    const LabelTables::DocumentPtr label = BoundLabel();
    // The second row stops after its first cell, so its name and EAN are missing while their
    // columns exist.
    const TableData table
        = LabelTable({"SKU", "Название", "EAN"}, {{"A-7", "Кефир", "4607004650642"}, {"A-8"}});

    const LabelTables::DocumentPtr filled = LabelTables::WithRow(label, table, 0);
    // "Size" is not among the columns (hidden, say): its token stays, and so does its variable.
    EXPECT_EQ(LabelSlot(*filled, 2, "barcodeValue"), "A-7/{Размер}");
    // A field that has been filled in is removed from the variables, because its token is gone
    // from the label. One that could not be filled must stay, or its token would point at nothing.
    ASSERT_EQ((*filled)["variables"].size(), 1U);
    EXPECT_EQ(ValueRules::S((*filled)["variables"][0], "name"), "Размер");
    EXPECT_EQ(LabelSlot(*filled, 1, "text"), "Кефир");
    EXPECT_EQ(LabelSlot(*filled, 6, "barcodeValue"), "4607004650642");

    // A short row gives empty cells, never the samples.
    const LabelTables::DocumentPtr shortRow = LabelTables::WithRow(label, table, 1);
    EXPECT_EQ(LabelSlot(*shortRow, 2, "barcodeValue"), "A-8/{Размер}");
    // The column exists and the row merely lacks the cell, so the bound barcode is emptied.
    // Compare the table without an EAN column below, where the element keeps its 4600000000008.
    EXPECT_EQ(LabelSlot(*shortRow, 6, "barcodeValue"), "");

    // A bound column the table lacks leaves its element alone.
    const LabelTables::DocumentPtr noEan = LabelTables::WithRow(label, LabelTable({"Название"}, {{"Сыр"}}), 0);
    EXPECT_EQ(LabelSlot(*noEan, 1, "text"), "Сыр");
    EXPECT_EQ(LabelSlot(*noEan, 6, "barcodeValue"), "4600000000008");
    EXPECT_EQ(LabelSlot(*noEan, 2, "barcodeValue"), "{Артикул}/{Размер}");

    // Past the rows, or with no row at all, the very same document comes back.
    EXPECT_EQ(LabelTables::WithRow(label, table, 2), label);
    EXPECT_EQ(LabelTables::WithRow(label, LabelTable({"SKU", "EAN"}, {}), 0), label);
    EXPECT_EQ(LabelTables::WithRow(label, LabelTable({"Другое"}, {{"x"}}), 0), label);
}

TEST(LabelTablesRows, RowDocumentsFillRowAfterRowAsWithRowDoes)
{
    const LabelTables::DocumentPtr label = BoundLabel();
    const TableData table = LabelTable({"SKU", "Название", "EAN"},
        {{"A-7", "Кефир", "4607004650642"}, {"A-8"}, {"A-9", "Сыр {SKU}", "4600000000015"}});
    Tamsel::RowDocuments documents;
    // Only the address is kept, for comparison, and the pointer is never read through. The shared
    // pointer itself ends with this statement, which leaves the document free to be written over
    // for the next row.
    const Json* first = documents.WithRow(label, table, 0).get();
    // Each row let go before the next: the same document, rewritten where the rows differ.
    for (const std::int32_t row : {1, 2, 0, 2, 1}) {
        SCOPED_TRACE(row);
        const LabelTables::DocumentPtr filled = documents.WithRow(label, table, row);
        EXPECT_EQ(filled.get(), first);
        EXPECT_EQ(*filled, *LabelTables::WithRow(label, table, row));
    }

    // A document still held is never changed: the next row is another one.
    const LabelTables::DocumentPtr held = documents.WithRow(label, table, 0);
    // A copy of the contents, since comparing the held document with itself would hide a change.
    const Json before = *held;
    const LabelTables::DocumentPtr next = documents.WithRow(label, table, 2);
    EXPECT_NE(next, held);
    EXPECT_EQ(*held, before);
    EXPECT_EQ(*next, *LabelTables::WithRow(label, table, 2));

    // Other columns or another label are filled afresh; past the rows the label comes back itself.
    const TableData names = LabelTable({"Название"}, {{"Масло"}});
    EXPECT_EQ(*documents.WithRow(label, names, 0), *LabelTables::WithRow(label, names, 0));
    // The same fields in the opposite order under a new pointer, so what was prepared for the
    // first label would put the article and the size in each other's places.
    Json edited = *label;
    edited["elements"][2]["barcodeValue"] = "{Размер}-{Артикул}";
    const auto other = std::make_shared<const Json>(std::move(edited));
    EXPECT_EQ(*documents.WithRow(other, table, 1), *LabelTables::WithRow(other, table, 1));
    EXPECT_EQ(*documents.WithRow(other, table, 0), *LabelTables::WithRow(other, table, 0));
    EXPECT_EQ(documents.WithRow(label, table, 3), label);
}

TEST(LabelTablesRows, RowScenesShowEachRowAsASceneBuiltFromNothing)
{
    TestSupport::InstallShippedPolicy();
    const LabelTables::DocumentPtr label = BoundLabel();
    const TableData table = LabelTable({"SKU", "Название", "EAN"},
        {{"A-7", "Кефир", "4607004650642"}, {"A-8"}, {"A-9", "Сыр", "4600000000015"}});
    Tamsel::TextShaper shaper;
    // Scenes built from nothing, in a session of their own.
    Tamsel::TextShaper alone;
    // One object serves all rows, because copying from an earlier scene is just what has to be
    // compared with building each row separately.
    Tamsel::RowScenes scenes;
    // The first row builds the base; the rows after it copy from its scene.
    for (const std::int32_t row : {0, 1, 2, 0}) {
        SCOPED_TRACE(row);
        Tamsel::RowScenes::Shown shown = scenes.Build(label, table, row, &shaper);
        ASSERT_TRUE(shown.LabelScene);
        EXPECT_EQ(*shown.Document, *LabelTables::WithRow(label, table, row));
        // The scene's spans answer for the document it hands back with it.
        ASSERT_TRUE(shown.LabelScene->Spans());
        // The spans hold only a weak link to their document, so the caller must keep Built alive
        // for as long as it uses them. The identity is checked, not just equal contents.
        EXPECT_EQ(shown.LabelScene->Spans()->Source.lock(), shown.Built);
        const std::unique_ptr<Tamsel::Scene> afresh = Tamsel::SceneBuilder::Build(LabelTables::WithRow(label, table, row), &alone);
        // The lists are compared by contents through the pointers, since the two scenes have
        // storage of their own.
        EXPECT_EQ(*shown.LabelScene->Order(), *afresh->Order());
        EXPECT_EQ(*shown.LabelScene->Paths(), *afresh->Paths());
        EXPECT_EQ(*shown.LabelScene->Glyphs(), *afresh->Glyphs());
        // Records compare their bars by identity: a symbol encoded again has equal bars in another list.
        const auto& codes = *shown.LabelScene->Codes();
        ASSERT_EQ(codes.size(), afresh->Codes()->size());
        for (std::size_t i = 0; i < codes.size(); ++i) {
            EXPECT_EQ(codes[i].Payload(), (*afresh->Codes())[i].Payload());
            EXPECT_EQ(*codes[i].Rects(), *(*afresh->Codes())[i].Rects());
        }
        EXPECT_EQ(*shown.LabelScene->InkBoxes(), *afresh->InkBoxes());
    }
    // A table without the fields' columns shows the label itself.
    const TableData other = LabelTable({"Другое"}, {{"x"}});
    EXPECT_EQ(scenes.Build(label, other, 0, &shaper).Document, label);

    // A first row past the label's text limit fails alone: the rows after it still show.
    const TableData longFirst = LabelTable({"SKU", "Название"},
        {{"A-1", std::string(Orvane::Rendering::SceneConstruction::TextLimit + 1, 'x')}, {"A-2", "Сыр"}});
    EXPECT_THROW(static_cast<void>(scenes.Build(label, longFirst, 0, &shaper)), Tamsel::TamselError);
    // The same RowScenes is used after the exception, so a failed build must leave it in a state
    // where another row can still become the base.
    const Tamsel::RowScenes::Shown second = scenes.Build(label, longFirst, 1, &shaper);
    ASSERT_TRUE(second.LabelScene);
    EXPECT_EQ(*second.Document, *LabelTables::WithRow(label, longFirst, 1));
}

TEST(LabelTablesRows, ColumnsUsedListsEachColumnFieldsColumnOnce)
{
    Json document = *BoundLabel();
    // A second field on "SKU" under another name: the columns are listed once each, in the order
    // in which the fields first use them.
    document["variables"].push_back({{"id", "77777777-7777-4777-8777-777777777777"}, {"name", "Код"},
        {"kind", "column"}, {"column", "SKU"}, {"sample", ""}});
    EXPECT_EQ(LabelTables::ColumnsUsed(&document), (std::vector<std::string> {"SKU", "Size"}));
    EXPECT_TRUE(LabelTables::ColumnsUsed(nullptr).empty());
}

TEST(LabelTablesSafe, ExpectedFailuresGiveTheDefaultAndOthersPass)
{
    // Errors expected when reading data, such as a damaged table or a file that may not be read,
    // become the default value of the return type: 0 for an int, no value for an optional. The
    // caller cannot tell that 0 from a real one.
    EXPECT_EQ(LabelTables::Safe([]() -> int { throw Tamsel::InvalidDataError("Повреждён"); }), 0);
    EXPECT_EQ(LabelTables::Safe([]() -> std::optional<std::string> {
        throw std::filesystem::filesystem_error("read", std::make_error_code(std::errc::permission_denied));
    }), std::nullopt);
    EXPECT_EQ(LabelTables::Safe([] { return 7; }), 7);
    // Programming faults and lack of memory must get through, or a defect would look like an empty
    // table.
    EXPECT_THROW(LabelTables::Safe([]() -> int { throw std::logic_error("fault"); }), std::logic_error);
    EXPECT_THROW(LabelTables::Safe([]() -> int { throw std::bad_alloc(); }), std::bad_alloc);
}

}
