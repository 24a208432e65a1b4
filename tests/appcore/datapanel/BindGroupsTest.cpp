// The bind menu's groups: the chosen table's columns (each once, the joined ones under their own
// table), marking codes only for a GS1 DataMatrix value and at most 20 products, and the variables
// with one "new" item for a kind the label has none of.
#include "appcore/datapanel/BindGroups.h"

#include "appcore/fields/FieldMaking.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace BindGroupsTesting {

using Orvane::Core::Json;
using Tamsel::HonestProduct;
using Tamsel::LabelCodeProduct;
using Tamsel::TableData;
using namespace Tamsel::PanelTexts;

// Answers with the label's own products alone; the store's list and its free codes stay empty, so
// each marking-code item that carries a product name in these tests comes from the label member.
class SummaryCodes final : public Tamsel::CardCodes {
public:
    std::vector<LabelCodeProduct> LabelCodes(const Json&) const override { return label; }
    std::vector<HonestProduct> Products() const override { return {}; }
    std::optional<std::string> FirstFree(std::string_view) const override { return std::nullopt; }
    std::vector<LabelCodeProduct> label;
};

TableData Table(std::vector<std::string> columns, std::vector<TableData::Row> rows)
{
    TableData::Fields fields;
    // The row count has to be read before the rows are moved into the shared vector below;
    // afterwards it could be zero.
    fields.SourceRows = std::make_shared<const TableData::Numbers>(rows.size(), 2);
    fields.Columns = std::make_shared<const TableData::Names>(std::move(columns));
    fields.Rows = std::make_shared<const std::vector<TableData::Row>>(std::move(rows));
    return TableData(std::move(fields));
}

// Flattens the groups into lines, a "# " title followed by "text = payload" for each item, so one
// comparison checks titles, items and their order together.
std::vector<std::string> Shown(const std::vector<BindGroup>& groups)
{
    std::vector<std::string> lines;
    for (const BindGroup& group : groups) {
        lines.push_back("# " + group.Title);
        for (const BindItem& item : group.Items) {
            // A payload starting with the byte 1 is not a plain column name. That byte is shown as
            // "^" to keep expected values and failure messages readable.
            lines.push_back(item.Text + " = " + (item.Payload.starts_with('\x01') ? "^" + item.Payload.substr(1) : item.Payload));
        }
    }
    return lines;
}

TEST(BindGroupsTest, ColumnsOnceTheJoinedOnesUnderTheirTableThenTheVariables)
{
    // The label already has a counter, so the menu lists it by its id as "^var:c1" and offers no
    // new counter. The print date, print time and best-before date are absent from the label, so
    // each gets a "new" item.
    Json counter = Tamsel::FieldMaking::NewField("counter", "Номер");
    counter["id"] = "c1";
    const Json document = {{"variables", Json::array({counter})}};
    const Json text = {{"id", "t"}, {"kind", "text"}, {"text", ""}};
    // Joined tables' columns carry their own names; the repeat is a second read of one name.
    const TableData table = Table({"Артикул", "Название", "Размер", "Цвет"}, {{"A-1", "Чай", "S", "red"}});
    // Maps a column to the id of its table; Extras below turns that id into the title shown.
    // "Размер" leads to "sizes" and from there to the heading "Размеры".
    const std::map<std::string, std::string> joined {{"Размер", "sizes"}, {"Цвет", "colours"}};
    const BindInputs inputs {.Document = &document,
        .Object = &text,
        .Slot = "text",
        .SourceTitle = "Товары",
        .Table = &table,
        .JoinedSources = &joined,
        .Extras = {{"sizes", "Размеры"}, {"colours", "Цвета"}}};
    const std::vector<std::string> expected {"# Товары", "Артикул = Артикул", "Название = Название", "# Размеры",
        "Размер = Размер", "# Цвета", "Цвет = Цвет", "# Переменные", "Дата печати = ^var:new:printDate",
        "Время печати = ^var:new:printTime", "Годен до = ^var:new:bestBefore", "Номер = ^var:c1"};
    EXPECT_EQ(Shown(BindGroups(inputs)), expected);

    // Without a table only the variables are offered, and a marking-code group never on a text.
    const BindInputs noTable {.Document = &document, .Object = &text, .Slot = "text"};
    EXPECT_EQ(BindGroups(noTable).size(), 1U);
}

TEST(BindGroupsTest, MarkingCodesOnlyForAGs1DataMatrixValue)
{
    const Json document = Json::object();
    SummaryCodes codes;
    // 25 products exceed the limit of 20. The last digit repeats after ten, so only ten different
    // GTINs occur, and the expected 20 items show that equal GTINs are not merged.
    for (int i = 0; i < 25; ++i) {
        codes.label.push_back({"0460000000000" + std::to_string(i % 10), "Товар " + std::to_string(i), 1, 1});
    }
    struct Case {
        const char* name;
        Json object;
        const TableData* table;
        std::size_t items;
        const char* first;
    };
    // The GTIN column decides between the two kinds of offer: with it the menu has one item for
    // the row's product, without it the label's products are listed by name.
    const TableData gtins = Table({"Название", "GTIN"}, {{"Чай", "4601234567893"}});
    const TableData noGtin = Table({"Название"}, {{"Чай"}});
    const std::vector<Case> cases {
        {"a matrix: the label's first 20 products", {{"id", "b"}, {"kind", "gs1DataMatrix"}}, &noGtin, 20,
            "Код маркировки — Товар 0"},
        {"a GTIN column: the row's product alone", {{"id", "b"}, {"kind", "gs1DataMatrix"}}, &gtins, 1, "Код маркировки"},
        {"an EAN-13 takes no codes", {{"id", "b"}, {"kind", "ean13"}}, &noGtin, 0, nullptr},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const BindInputs inputs {.Document = &document, .Object = &row.object, .Slot = "barcodeValue", .SourceTitle = "Товары",
            .Table = row.table, .Codes = &codes};
        const std::vector<BindGroup> groups = BindGroups(inputs);
        // The group is looked up by its title because its place depends on which other groups the
        // inputs produce.
        const auto codesGroup = std::find_if(groups.begin(), groups.end(), [](const BindGroup& g) { return g.Title == "Честный знак"; });
        if (row.items == 0) {
            EXPECT_EQ(codesGroup, groups.end());
            // For the EAN-13 the search ends at end(), so the checks below, which read through the
            // iterator, must be skipped.
            continue;
        }
        // A fatal check, since the lines after it dereference the iterator.
        ASSERT_NE(codesGroup, groups.end());
        EXPECT_EQ(codesGroup->Items.size(), row.items);
        EXPECT_EQ(codesGroup->Items.front().Text, row.first);
    }
    const Json matrix = {{"id", "b"}, {"kind", "gs1DataMatrix"}};
    const BindInputs withGtin {.Document = &document, .Object = &matrix, .Slot = "barcodeValue", .Table = &gtins};
    // No codes are given here, yet the row's GTIN is still offered, at index 1. The 13 digits of
    // the cell get a leading zero to make 14. The escape in the literal ends by itself before "h",
    // which is no hex digit; a text starting with a to f would be swallowed by it.
    EXPECT_EQ(BindGroups(withGtin)[1].Items.front().Payload, "\x01honest:04601234567893") << "the row's GTIN, padded";
}

}
