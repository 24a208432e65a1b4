// The data notes of a label's table: the exact Russian texts of repeated barcodes, empty values,
// codes of another product and products without codes, their groups and the rows they count.
#include "appcore/datapanel/DataNotes.h"
#include "appcore/datapanel/NoteInputs.h"

#include "appcore/datapanel/DataNoteCache.h"
#include "core/document/DocumentFields.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Orvane::Core::Json;
using Tamsel::TableData;
using namespace Tamsel::PanelTexts;

// Rows numbered from 2, as a CSV file with a header gives them, unless told otherwise.
TableData NotesTable(std::vector<std::string> columns, std::vector<TableData::Row> rows, std::vector<std::int32_t> numbers = {})
{
    // An empty list means "use the default": row i gets number i + 2, so three rows become 2, 3
    // and 4. The numbers must be made before the rows are moved into the table below.
    if (numbers.empty()) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            numbers.push_back(static_cast<std::int32_t>(i) + 2);
        }
    }
    return TableData({.Columns = std::make_shared<const TableData::Names>(std::move(columns)),
        .Rows = std::make_shared<const std::vector<TableData::Row>>(std::move(rows)),
        .SourceRows = std::make_shared<const TableData::Numbers>(std::move(numbers))});
}

Json NoteVariable(const std::string& name, const std::string& column)
{
    return {{"id", "v-" + name}, {"name", name}, {"kind", "column"}, {"column", column}};
}

// The kind chooses the key that holds the value: a "text" element keeps it under "text", every
// other kind under "barcodeValue". A test that changes only the kind therefore also moves the
// value to the other key.
Json NoteElement(const std::string& id, const std::string& kind, const std::string& value)
{
    return {{"id", id}, {"kind", kind}, {kind == "text" ? "text" : "barcodeValue", value}};
}

// A barcode and a name text filled from the table.
Json GoodsLabel(const std::string& nameText = "Товар: {Название}")
{
    // The default text has the fixed words "Товар: " around its field, so a row with an empty name
    // still prints something. The empty-value notes need that, because a text made of nothing but
    // the field gives no note.
    return {{"variables", {NoteVariable("ШК", "Штрихкод"), NoteVariable("Название", "Название")}},
        {"elements", {NoteElement("bar", "ean13", "{ШК}"), NoteElement("name", "text", nameText)}}};
}

// Keeps only the wording of each entry and drops its row index. Tests that also care about the
// index compare whole NoteEntry values instead.
std::vector<std::string> GroupTexts(const DataNoteGroup& group)
{
    std::vector<std::string> texts;
    for (const NoteEntry& entry : group.Rows) {
        texts.push_back(entry.Text);
    }
    return texts;
}

}

TEST(DataNotes, ListedNamesAtMostFive)
{
    const std::vector<std::string> all = {"a", "b", "c", "d", "e", "f", "g"};
    // Up to five names are written out with "и" before the last one. From the sixth on, the rest
    // are only counted: six names give "и ещё 1" and seven give "и ещё 2", and the "и" then moves
    // in front of that count.
    const std::map<std::size_t, std::string> expected = {
        {1, "a"}, {2, "a и b"}, {3, "a, b и c"}, {5, "a, b, c, d и e"}, {6, "a, b, c, d, e и ещё 1"}, {7, "a, b, c, d, e и ещё 2"}};
    for (const auto& [count, text] : expected) {
        EXPECT_EQ(Listed(std::span(all).first(count)), text) << count;
    }
}

TEST(DataNotes, ProductGtinTakesOnlyValidProductNumbers)
{
    // A number passes when its length is a product code's, its check digit fits and it is no
    // in-store number; it comes back padded to 14 digits. For 4600000000008 the weighted sum is
    // 4·1 + 6·3 = 22, and 8 brings it to 30, so the same number ending in 9 is refused.
    // 2000000000008 has a right check digit (2 + 8 = 10) but starts with 2, and padding it with a
    // zero does not help. The entry with twelve characters after "46" replaced by letters O shows
    // that lookalikes are not read as zeros.
    const std::map<std::string, std::optional<std::string>> cases = {
        {"4600000000008", "04600000000008"},
        {" 4600000000008 ", "04600000000008"},
        {"04600000000008", "04600000000008"},
        {"12345670", "00000012345670"},
        {"460000000000", std::nullopt}, // 12 digits with a wrong check digit
        {"4600000000009", std::nullopt},
        {"2000000000008", std::nullopt},
        {"02000000000008", std::nullopt},
        {"460000000", std::nullopt},
        {"4600000000", std::nullopt},
        {"46000000000", std::nullopt},
        {"46000000000080", std::nullopt},
        {"460000000000080", std::nullopt},
        {"46OOOOOOOOOO8", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, gtin] : cases) {
        EXPECT_EQ(ProductGtin(text), gtin) << text;
    }
}

TEST(DataNotes, DuplicateBarcodeNotesGroupTrimmedValuesCaseSensitively)
{
    // The first two rows are equal only after trimming. "abc" and "ABC" stay different codes, and
    // the two blank barcodes are not counted as repeats of each other, so exactly one note is
    // left.
    const TableData table = NotesTable({"Штрихкод", "Название"},
        {{"4600000000008", "Чай"}, {" 4600000000008 ", "Кофе"}, {"abc", "Сок"}, {"ABC", "Вода"}, {"", "Хлеб"}, {" ", "Соль"}});
    const std::vector<std::string> notes = DuplicateBarcodeNotes(GoodsLabel(), table, false);
    EXPECT_EQ(notes, std::vector<std::string> {
                         "Штрихкод 4600000000008 стоит у двух товаров: Чай и Кофе. Проверьте штрихкоды в таблице."});
    // The flag for a shop changes only the advice at the end: the user is sent to the shop's
    // account instead of the table.
    EXPECT_EQ(DuplicateBarcodeNotes(GoodsLabel(), table, true).front(),
        "Штрихкод 4600000000008 стоит у двух товаров: Чай и Кофе. Проверьте штрихкоды товаров в кабинете магазина.");
}

TEST(DataNotes, DuplicateBarcodeNotesCountWordsCutValuesAndFallBackToRowNumbers)
{
    // These two values sit on either side of the cut: 24 characters are shown whole, the 25th is
    // replaced by an ellipsis. Both rows of each case hold the full value, so the cut affects the
    // display only.
    const std::string exact(24, '7');
    const std::string longer = std::string(24, '8') + "9";
    struct Case {
        const char* Trace;
        std::vector<TableData::Row> Rows;
        std::string Note;
    };
    // Counts two to four are written as words and five or more as digits. In "one name empty" a
    // single blank name among the repeated rows makes the note give up names altogether and list
    // rows: the barcode "1" stands in the first, third and fourth rows, which are numbered 2, 4
    // and 5.
    const std::vector<Case> cases = {
        {"three", {{"1", "А"}, {"1", "Б"}, {"1", "В"}}, "Штрихкод 1 стоит у трёх товаров: А, Б и В. Проверьте штрихкоды в таблице."},
        {"four", {{"1", "А"}, {"1", "Б"}, {"1", "В"}, {"1", "Г"}},
            "Штрихкод 1 стоит у четырёх товаров: А, Б, В и Г. Проверьте штрихкоды в таблице."},
        {"five", {{"1", "А"}, {"1", "Б"}, {"1", "В"}, {"1", "Г"}, {"1", "Д"}},
            "Штрихкод 1 стоит у 5 товаров: А, Б, В, Г и Д. Проверьте штрихкоды в таблице."},
        {"seven", {{"1", "А"}, {"1", "Б"}, {"1", "В"}, {"1", "Г"}, {"1", "Д"}, {"1", "Е"}, {"1", "Ж"}},
            "Штрихкод 1 стоит у 7 товаров: А, Б, В, Г, Д и ещё 2. Проверьте штрихкоды в таблице."},
        {"one name empty", {{"1", "А"}, {"2", "Б"}, {"1", " "}, {"1", "Г"}},
            "Штрихкод 1 повторяется в строках 2, 4 и 5. Проверьте штрихкоды в таблице."},
        {"24 characters", {{exact, "А"}, {exact, "Б"}}, "Штрихкод " + exact + " стоит у двух товаров: А и Б. Проверьте штрихкоды в таблице."},
        {"25 characters", {{longer, "А"}, {longer, "Б"}},
            "Штрихкод " + std::string(24, '8') + "… стоит у двух товаров: А и Б. Проверьте штрихкоды в таблице."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Trace);
        const std::vector<std::string> notes = DuplicateBarcodeNotes(GoodsLabel(), NotesTable({"Штрихкод", "Название"}, c.Rows), false);
        // Stops the case here if the count is wrong, because front() on an empty vector is
        // undefined.
        ASSERT_EQ(notes.size(), 1U);
        EXPECT_EQ(notes.front(), c.Note);
    }
}

TEST(DataNotes, DuplicateBarcodeNotesNeverNameGoodsByABarcodeColumn)
{
    // "Артикул" is a name word, but here the barcode is the article itself: the names come from "Товар".
    const Json label = {{"variables", {NoteVariable("Арт", "Артикул")}}, {"elements", {NoteElement("bar", "code128", "{Арт}")}}};
    const TableData table = NotesTable({"Артикул", "Товар"}, {{"A-1", "Чай"}, {"A-1", "Кофе"}});
    EXPECT_EQ(DuplicateBarcodeNotes(label, table, false),
        std::vector<std::string> {"Штрихкод A-1 стоит у двух товаров: Чай и Кофе. Проверьте штрихкоды в таблице."});
    // A label without elements, or a text that is not a barcode, gives nothing.
    EXPECT_TRUE(DuplicateBarcodeNotes(Json {{"variables", label["variables"]}}, table, false).empty());
    // Same field and same repeated column, but the element is a text. Only the element's kind
    // differs, so it is what makes a column count as a barcode.
    const Json textOnly = {{"variables", label["variables"]}, {"elements", {NoteElement("t", "text", "{Арт}")}}};
    EXPECT_TRUE(DuplicateBarcodeNotes(textOnly, table, false).empty());
}

TEST(DataNotes, EmptyValueNotesShowWhatTheLabelWouldPrint)
{
    // The explicit numbers 10 to 12 show that notes quote the table's source rows, not positions
    // counted from 2. The second row has a blank and the third an empty cell; both count as having
    // no value and share one note. Its preview comes from the first of them, so the cell's own
    // space is printed after the one in the text: "Товар:  " with two spaces.
    const TableData table = NotesTable({"Штрихкод", "Название"}, {{"1", "Чай"}, {"2", " "}, {"3", ""}}, {10, 11, 12});
    EXPECT_EQ(EmptyValueNotes(GoodsLabel(), table),
        std::vector<std::string> {"Строки 11 и 12: нет значения «Название». На этикетке будет: «Товар:  ». Заполните ячейки в таблице."});
    // A single row uses the singular "Строка". The preview fills the other fields from the same
    // row, so "{ШК} {Название}!" with barcode 3 and no name reads "3 !".
    const TableData one = NotesTable({"Штрихкод", "Название"}, {{"1", "Чай"}, {"3", ""}});
    EXPECT_EQ(EmptyValueNotes(GoodsLabel("{ШК} {Название}!"), one),
        std::vector<std::string> {"Строка 3: нет значения «Название». На этикетке будет: «3 !». Заполните ячейки в таблице."});
    // A text that is only the field simply stays empty: no note.
    EXPECT_TRUE(EmptyValueNotes(GoodsLabel(" {Название} "), table).empty());
    EXPECT_TRUE(EmptyValueNotes(GoodsLabel(), NotesTable({"Штрихкод", "Название"}, {})).empty());
}

TEST(DataNotes, SingleLineNotesAreTheSameForEqualInputs)
{
    // Both tables hold equal rows in separate storage, so equal notes here cannot come from
    // sharing one table.
    const std::vector<TableData::Row> rows = {{"1", "Чай"}, {"1", ""}, {"2", ""}};
    const TableData first = NotesTable({"Штрихкод", "Название"}, rows);
    const TableData second = NotesTable({"Штрихкод", "Название"}, rows);
    EXPECT_EQ(DuplicateBarcodeNotes(GoodsLabel(), first, false), DuplicateBarcodeNotes(GoodsLabel(), second, false));
    EXPECT_EQ(EmptyValueNotes(GoodsLabel(), first), EmptyValueNotes(GoodsLabel(), second));
    EXPECT_EQ(SourceNoteGroups(GoodsLabel(), first, true), SourceNoteGroups(GoodsLabel(), second, true));
}

TEST(DataNotes, SourceNoteGroupsOfATableFile)
{
    // Rows 2 to 5 overlap on purpose: 3 and 5 lack a name, while 2, 4 and 5 share a barcode. Row 5
    // therefore belongs to both groups.
    const TableData table = NotesTable({"Штрихкод", "Название"},
        {{"4600000000008", "Чай"}, {"4607000000014", ""}, {"4600000000008", "Кофе"}, {"4600000000008", ""}});
    const std::vector<DataNoteGroup> groups = SourceNoteGroups(GoodsLabel(), table, false);
    ASSERT_EQ(groups.size(), 2U);
    // The order of the groups is fixed, with empty values before repeated barcodes, so the checks
    // below may use indexes. Neither depends on which problem appears first in the table.
    EXPECT_EQ(groups[0].Kind, "empty");
    EXPECT_FALSE(groups[0].Error);
    EXPECT_EQ(groups[0].Title, "Нет значения «Название»");
    EXPECT_EQ(groups[0].Explain, "На этикетке останется текст без значения. Заполните ячейки в таблице.");
    EXPECT_EQ(GroupTexts(groups[0]), (std::vector<std::string> {"Строка 3 — на этикетке «Товар: »", "Строка 5 — на этикетке «Товар: »"}));
    EXPECT_EQ(groups[0].Columns, std::vector<std::string> {"Название"});
    EXPECT_EQ(groups[1].Kind, "duplicate");
    EXPECT_EQ(groups[1].Title, "Одинаковые штрихкоды");
    EXPECT_EQ(groups[1].Explain, "Один штрихкод стоит у разных товаров. Проверьте штрихкоды в таблице.");
    // Each repeated row gets its own entry naming all the others and leaving itself out, so three
    // rows with one barcode give three entries.
    EXPECT_EQ(GroupTexts(groups[1]), (std::vector<std::string> {"Строка 2 — штрихкод 4600000000008, как в строках 4 и 5",
                                    "Строка 4 — штрихкод 4600000000008, как в строках 2 и 5",
                                    "Строка 5 — штрихкод 4600000000008, как в строках 2 и 4"}));
    EXPECT_EQ(groups[1].Columns, std::vector<std::string> {"Штрихкод"});
    // The groups hold 2 + 3 = 5 entries, but row 5 is in both and counts once, which leaves rows
    // 2, 3, 4 and 5.
    EXPECT_EQ(NoteRowCount(groups, table), 4);
    EXPECT_TRUE(SourceNoteGroups(GoodsLabel(), NotesTable({"Штрихкод", "Название"}, {}), false).empty());
}

TEST(DataNotes, SourceNoteGroupsOfAShopNameGoodsAndReportAColumnOnce)
{
    Json label = GoodsLabel();
    // A second barcode of the same column adds no second group.
    label["elements"].push_back(NoteElement("bar2", "code128", "{ШК}"));
    // The two repeated barcodes are interleaved, 5 in rows 2 and 4 and 7 in rows 3 and 5, so
    // listing value by value would give a different order from listing by row. The goods of a shop
    // are called by name, and row 4, which has none, is called by its number both in its own entry
    // and in the entry of "Чай".
    const TableData table = NotesTable({"Штрихкод", "Название"}, {{"5", "Чай"}, {"7", "Сок"}, {"5", ""}, {"7", "Морс"}});
    const std::vector<DataNoteGroup> groups = SourceNoteGroups(label, table, true);
    ASSERT_EQ(groups.size(), 2U);
    EXPECT_EQ(groups[0].Explain, "На этикетке останется текст без значения. Заполните поле в кабинете магазина.");
    EXPECT_EQ(GroupTexts(groups[0]), std::vector<std::string> {"Строка 4 — на этикетке «Товар: »"});
    EXPECT_EQ(groups[1].Explain, "Один штрихкод стоит у разных товаров. Проверьте штрихкоды товаров в кабинете магазина.");
    // Sorted by row across the repeated values.
    EXPECT_EQ(GroupTexts(groups[1]), (std::vector<std::string> {"«Чай» — штрихкод 5, как у Строка 4", "«Сок» — штрихкод 7, как у «Морс»",
                                    "Строка 4 — штрихкод 5, как у «Чай»", "«Морс» — штрихкод 7, как у «Сок»"}));
}

TEST(DataNotes, MismatchComparesTheCodesWithTheProduct)
{
    const std::string other = "04607000000014";
    const Json honest = {{"id", "h"}, {"name", "Код ЧЗ"}, {"kind", "honestSign"}, {"gtin", other}};
    // The label carries three things to compare: a barcode from a column, a printed code from a
    // column, and a marking-code field with its own GTIN, which differs from the goods' barcode in
    // the rows below.
    Json label = {{"variables", {NoteVariable("ШК", "Штрихкод"), NoteVariable("Код", "Код"), honest}},
        {"elements", {NoteElement("bar", "ean13", "{ШК}"), NoteElement("dm", "gs1DataMatrix", "{Код}"), NoteElement("h", "gs1DataMatrix", "{Код ЧЗ}")}}};
    const std::string own = Orvane::Core::DocumentFields::HonestSample("04600000000008");
    const std::string foreign = Orvane::Core::DocumentFields::HonestSample(other);
    {
        SCOPED_TRACE("without a GTIN column the field's own GTIN counts");
        // Row 2 prints a code that does match its barcode, and row 3 prints something that is no
        // code at all. Both are still reported, because the marking-code field's GTIN
        // 04607000000014 differs from the barcode 4600000000008.
        const TableData table = NotesTable({"Штрихкод", "Код"}, {{"4600000000008", own}, {"4600000000008", "не код"}, {"2000000000008", foreign}});
        const std::vector<DataNoteGroup> groups = SourceNoteGroups(label, table, false);
        // Only the first group is looked at. The barcode repeats in this table, so the number of
        // groups is deliberately not fixed; what matters is that the mismatch comes first.
        ASSERT_FALSE(groups.empty());
        EXPECT_EQ(groups[0].Kind, "mismatch");
        EXPECT_TRUE(groups[0].Error);
        EXPECT_EQ(groups[0].Title, "Код «Честного знака» другого товара");
        EXPECT_EQ(groups[0].Explain, "GTIN в коде не совпадает со штрихкодом товара. Проверьте коды или штрихкод.");
        // The in-store number of row 4 names no product, so that row is skipped.
        EXPECT_EQ(GroupTexts(groups[0]), (std::vector<std::string> {"Строка 2 — в коде " + other + ", на этикетке 4600000000008",
                                        "Строка 3 — в коде " + other + ", на этикетке 4600000000008"}));
        EXPECT_EQ(groups[0].Columns, std::vector<std::string> {"Штрихкод"});
    }
    {
        SCOPED_TRACE("with a GTIN column only the printed codes count");
        // The GTIN column now takes the barcode's place, so the barcode "1" is not compared. Row 2
        // agrees with the column, row 3 carries the other GTIN, and row 4 has no readable code and
        // is left out rather than reported. The marking-code field's own GTIN is ignored too, or
        // every row would be listed.
        const TableData table = NotesTable({"GTIN", "Штрихкод", "Код"}, {{"4600000000008", "1", own}, {"4600000000008", "1", foreign}, {"4600000000008", "1", "не код"}});
        const std::vector<DataNoteGroup> groups = SourceNoteGroups(label, table, true);
        ASSERT_FALSE(groups.empty());
        EXPECT_EQ(groups[0].Explain, "GTIN в коде не совпадает со штрихкодом товара. Проверьте коды или штрихкод в кабинете магазина.");
        EXPECT_EQ(GroupTexts(groups[0]), std::vector<std::string> {"Строка 3 — в коде " + other + ", в столбце «GTIN» 4600000000008"});
        EXPECT_EQ(groups[0].Columns, std::vector<std::string> {"GTIN"});
    }
}

TEST(DataNotes, HonestNoteGroupsPerFieldOrPerRow)
{
    // "А" and "В" share a GTIN, so it must be listed once, and "123" is no valid GTIN and must not
    // be listed at all.
    const Json label = {{"variables", {{{"name", "А"}, {"kind", "honestSign"}, {"gtin", "04600000000008"}},
                                          {{"name", "Б"}, {"kind", "honestSign"}, {"gtin", "04607000000014"}},
                                          {{"name", "В"}, {"kind", "honestSign"}, {"gtin", "04600000000008"}},
                                          {{"name", "Г"}, {"kind", "honestSign"}, {"gtin", "123"}}}},
        {"elements", Json::array()}};
    std::map<std::string, int> asked;
    // Counts the questions per GTIN, so the test can check how often the free codes were looked up
    // as well as the answers.
    const auto none = [&asked](const std::string& gtin) -> std::int64_t {
        ++asked[gtin];
        return gtin == "04600000000008" ? 0 : 5;
    };
    const TableData plain = NotesTable({"Название"}, {{"Чай"}, {"Кофе"}, {"Сок"}});
    // The table has no GTIN column, so the groups are built from the label's fields. Such an entry
    // belongs to no single row and carries -1.
    std::vector<DataNoteGroup> groups = HonestNoteGroups(label, &plain, none);
    ASSERT_EQ(groups.size(), 1U);
    EXPECT_EQ(groups[0].Kind, "nofree");
    EXPECT_TRUE(groups[0].Error);
    EXPECT_EQ(groups[0].Title, "Нет свободных кодов");
    EXPECT_EQ(groups[0].Explain, "Для этих товаров на этом компьютере не осталось свободных кодов «Честного знака». Загрузите коды.");
    EXPECT_EQ(groups[0].Rows, (std::vector<NoteEntry> {{"Все строки — GTIN 04600000000008", -1}}));
    EXPECT_TRUE(groups[0].Columns.empty());
    EXPECT_TRUE(groups[0].AllRows());
    // A group that covers all rows counts as the whole table, here 3 rows, although it holds one
    // entry.
    EXPECT_EQ(NoteRowCount(groups, plain), 3);

    // Two GTINs short of codes: not "all rows", and their common row -1 counts once.
    const auto empty = [](const std::string&) -> std::int64_t { return 0; };
    // A null table is allowed and leads to the same per-field entries.
    groups = HonestNoteGroups(label, nullptr, empty);
    ASSERT_EQ(groups.size(), 1U);
    EXPECT_EQ(groups[0].Rows.size(), 2U);
    EXPECT_FALSE(groups[0].AllRows());
    EXPECT_EQ(NoteRowCount(groups, plain), 1);

    // The first call has already counted its questions, and the map compared below must hold only
    // those of the next call.
    asked.clear();
    // The heading " gtin " is recognised despite its spaces and case, and is reported back exactly
    // as written. The first and third rows name the same product, once with 13 digits and once
    // with 14. The last value has 17 digits, so it is no GTIN and is not even asked about.
    const TableData gtins = NotesTable({"Товар", " gtin "}, {{"Чай", "4600000000008"}, {"Сок", "4607000000014"}, {"Чай", "04600000000008"}, {"?", "12345678901234567"}});
    groups = HonestNoteGroups(label, &gtins, none);
    ASSERT_EQ(groups.size(), 1U);
    // The number beside each text is the zero-based position in the table, while the text shows
    // the source number: position 2 is "Строка 4".
    EXPECT_EQ(groups[0].Rows, (std::vector<NoteEntry> {{"Строка 2 — GTIN 04600000000008", 0}, {"Строка 4 — GTIN 04600000000008", 2}}));
    EXPECT_EQ(groups[0].Columns, std::vector<std::string> {" gtin "});
    // One question per different GTIN, though 04600000000008 stands in two rows. The lookup may be
    // costly, so a question per row would show here as a count of 2.
    EXPECT_EQ(asked, (std::map<std::string, int> {{"04600000000008", 1}, {"04607000000014", 1}}));
    EXPECT_EQ(NoteRowCount(groups, gtins), 2);
    EXPECT_TRUE(HonestNoteGroups(label, &gtins, [](const std::string&) -> std::int64_t { return 1; }).empty());
}

TEST(DataNotes, CacheReadsTheRowsAgainOnlyWhenTheTableOrTheFieldsChange)
{
    const TableData table = NotesTable({"Штрихкод", "Название"}, {{"1", "Чай"}, {"1", ""}});
    DataNoteCache cache;
    Json label = GoodsLabel();
    // This is a copy on purpose. Source returns a reference into the cache, as the address
    // comparison below relies on, and later calls with other inputs may replace what it refers to.
    const std::vector<DataNoteGroup> first = cache.Source(label, table, false);
    ASSERT_EQ(first.size(), 2U);

    // A moved object changes nothing the notes read: found again, the very same groups.
    label["elements"][0]["xMM"] = 12.5;
    // Addresses are compared, not contents, to prove that nothing was counted again. The second
    // argument is another TableData object made from the same values, so a table is recognised by
    // the storage it shares and not by the object passed in.
    EXPECT_EQ(&cache.Source(label, table, false), &cache.Source(label, TableData(table.Values()), false));
    EXPECT_EQ(cache.Source(label, table, false), first);

    // Another text, another table read anew, or the shop's wording: counted again.
    label["elements"][1]["text"] = "{Название}";
    // The text is now only the field, so the empty name no longer earns a note and just the
    // repeated barcode is left.
    EXPECT_EQ(cache.Source(label, table, false).size(), 1U);
    // The same label with a table of other rows: barcodes 1 and 2 differ and both names are
    // filled, so no group may be left over from the previous table.
    EXPECT_EQ(cache.Source(label, NotesTable({"Штрихкод", "Название"}, {{"1", "Чай"}, {"2", "Сок"}}), false).size(), 0U);
    EXPECT_EQ(cache.Source(label, table, true).front().Explain,
        "Один штрихкод стоит у разных товаров. Проверьте штрихкоды товаров в кабинете магазина.");

    const Json honest = {{"variables", {{{"name", "А"}, {"kind", "honestSign"}, {"gtin", "04600000000008"}}}}};
    int asked = 0;
    const auto count = [&asked](const std::string&) -> std::int64_t {
        ++asked;
        return 0;
    };
    // The label, the table and the text "files-a" are the same in both calls, so the second must
    // be answered without asking for the count.
    EXPECT_EQ(cache.Honest(honest, nullptr, "files-a", count).size(), 1U);
    EXPECT_EQ(cache.Honest(honest, nullptr, "files-a", count).size(), 1U);
    EXPECT_EQ(asked, 1);
    // The three questions are one for "files-a", one for "files-b" because the text changed, and
    // one more for "files-b" because Clear dropped the stored answer.
    cache.Honest(honest, nullptr, "files-b", count);
    cache.Clear();
    cache.Honest(honest, nullptr, "files-b", count);
    EXPECT_EQ(asked, 3);
}

TEST(DataNotes, EachValueFindsTheFirstOneEqualToIt)
{
    // Each position gets the index of the first equal value, so a value seen for the first time
    // gets its own index. Empty values get -1 and never match each other. Nothing is trimmed: "b "
    // at index 4 is not the "b" at index 2, so callers that want blanks ignored must trim
    // beforehand.
    const std::vector<std::string_view> values {"a", "", "b", "a", "b ", "a", "b", ""};
    const std::vector<std::int32_t> expected {0, -1, 2, 0, 4, 0, 2, -1};
    EXPECT_EQ(Tamsel::PanelTexts::NoteInputs::FirstEqual(values), expected);
}
