// The main window's fixed tables: their sizes, the ids that must tell rows apart, and the sample
// goods that the ready templates print.
#include "appcore/shell/ShellTables.h"
#include "barcode/Gs1ElementStrings.h"
#include "barcode/ZintKinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace Tamsel {
namespace {

// Repeated keys fall together in the set, so its size equals the number of rows only when no two
// rows share a key. Tests compare the two counts instead of looking for the pair.
template <typename Rows, typename Key> std::set<std::string> DistinctOf(const Rows& rows, Key key)
{
    std::set<std::string> keys;
    for (const auto& row : rows) {
        keys.insert(key(row));
    }
    return keys;
}

TEST(ShellTables, SizesAndDistinctIds)
{
    using namespace ShellTables;
    // The count and the distinct count are checked together: 25 rows with 25 different ids leave
    // no room for a duplicate. A row added to a table needs both numbers raised.
    EXPECT_EQ(ShortCaptions().size(), 25U);
    EXPECT_EQ(DistinctOf(ShortCaptions(), [](const ShortCaption& row) { return row.DescriptorId; }).size(), 25U);
    EXPECT_EQ(ProductBarcodeKinds().size(), 9U);
    EXPECT_EQ(TemplateSections().size(), 4U);
    EXPECT_EQ(DistinctOf(TemplateSections(), [](const TemplateSection& row) { return row.Id; }).size(), 4U);
    EXPECT_EQ(TextLayoutKeys().size(), 9U);
    EXPECT_EQ(DistinctOf(TextLayoutKeys(), [](const std::string& key) { return key; }).size(), 9U);
    EXPECT_EQ(VariableKinds().size(), 4U);
    EXPECT_EQ(FieldKindCaptions().size(), 6U);
    // Every variable kind can be inserted as a field, with the same short caption except the counter's.
    for (const VariableKind& variable : VariableKinds()) {
        SCOPED_TRACE(variable.Kind);
        const auto field = std::find_if(FieldKindCaptions().begin(), FieldKindCaptions().end(),
            [&](const FieldKindCaption& row) { return row.Kind == variable.Kind; });
        // This has to stop the test, because the next line dereferences the iterator and the end
        // iterator must not be dereferenced.
        ASSERT_NE(field, FieldKindCaptions().end());
        // Comparing two truth values checks both directions: the captions must match for every
        // kind but the counter, and for the counter they must differ.
        EXPECT_EQ(field->ShortCaption == variable.Caption, variable.Kind != "counter");
    }
}

TEST(ShellTables, ProductKindsAreBarcodeKinds)
{
    for (const std::string& kind : ShellTables::ProductBarcodeKinds()) {
        // A null pointer means that the kind is unknown to the barcode library's table, so such a
        // product barcode could not be looked up.
        EXPECT_NE(Orvane::Barcode::FindZintKind(kind), nullptr) << kind;
    }
}

TEST(ShellTables, WizardSizes)
{
    const auto& rolls = ShellTables::RollSizes();
    ASSERT_EQ(rolls.size(), 25U);
    std::map<std::string, int> perGroup;
    for (const WizardSize& roll : rolls) {
        ++perGroup[roll.Group];
        // These three members belong to sheets, so a roll must leave them all empty.
        EXPECT_TRUE(roll.SheetId.empty() && roll.Grid.empty() && roll.Saved.empty()) << roll.Group << " " << roll.W;
    }
    // The whole map is compared, so a misspelled or additional group fails too. The counts add up
    // to the 25 rolls: 4 + 8 + 4 + 6 + 3.
    EXPECT_EQ(perGroup, (std::map<std::string, int> {
        {"Отправления", 4}, {"Товарные", 8}, {"Маркетплейсы", 4}, {"Небольшие", 6}, {"Крупные", 3}}));
    // Looked up by position, so moving the rows of the table breaks this line.
    EXPECT_EQ(rolls[1].Prefix, "4 × 6″");

    // Sheets that share a grid are told apart by their sheet id.
    const auto& sheets = ShellTables::SheetSizes();
    ASSERT_EQ(sheets.size(), 20U);
    EXPECT_EQ(DistinctOf(sheets, [](const WizardSize& row) { return row.SheetId; }).size(), 20U);
    std::map<std::string, int> perGrid;
    for (const WizardSize& sheet : sheets) {
        ++perGrid[sheet.Grid];
        EXPECT_TRUE(sheet.Saved.empty());
        // An empty grid and the whole-sheet group must go together: neither may occur without the
        // other. The next check ties the prefix to the same group the opposite way, so a sheet has
        // either a grid or a prefix.
        EXPECT_EQ(sheet.Grid.empty(), sheet.Group == "Целый лист") << sheet.SheetId;
        EXPECT_EQ(sheet.Prefix.empty(), sheet.Group != "Целый лист") << sheet.SheetId;
    }
    // A missing grid would be added here with a count of zero, and so shows up as a wrong number.
    EXPECT_EQ(perGrid["2 × 5"], 2);
    EXPECT_EQ(perGrid["3 × 7"], 3);
}

TEST(ShellTables, SampleGoods)
{
    const auto& columns = ShellTables::SampleGoodsColumns();
    const auto& goods = ShellTables::SampleGoods();
    ASSERT_EQ(goods.size(), 8U);
    std::map<std::string, int> rowsPerSeller;
    for (const SampleGoodsRow& row : goods) {
        // The sizes must agree before the loop below indexes the row by column number.
        ASSERT_EQ(row.size(), columns.size());
        const std::map<std::string, std::string> cells(row.begin(), row.end());
        SCOPED_TRACE(cells.at("Название"));
        for (std::size_t column = 0; column < columns.size(); ++column) {
            // The map above finds cells by name and loses their order, so the order is checked on
            // the row itself.
            EXPECT_EQ(row[column].first, columns[column]);
        }
        EXPECT_EQ(cells.at("Страна"), "Россия");
        EXPECT_TRUE(Orvane::Barcode::Gs1ElementStrings::CheckDigitValid(cells.at("Штрихкод")));
        ++rowsPerSeller[cells.at("Продавец")];
    }
    // Both teas from the shop, the candle from nobody, five rows from four sole traders.
    EXPECT_EQ(rowsPerSeller["ООО «Чайная лавка»"], 2);
    EXPECT_EQ(rowsPerSeller[""], 1);
    int soleTraders = 0;
    int soleTraderRows = 0;
    for (const auto& [seller, count] : rowsPerSeller) {
        // The counts make up the whole table: 2 from the shop, 1 without a seller and 5 here give
        // the 8 rows, so there is no other kind of seller.
        if (seller.starts_with("ИП ")) {
            ++soleTraders;
            soleTraderRows += count;
        }
    }
    EXPECT_EQ(soleTraders, 4);
    EXPECT_EQ(soleTraderRows, 5);
}

}
}
