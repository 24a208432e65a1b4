// The GTIN column and GTIN of a row, the article of a row and counts with digit groups.
#include "appcore/datapanel/Article.h"
#include "appcore/datapanel/GtinColumn.h"
#include "appcore/datapanel/Thousands.h"
#include "data/TableData.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using Tamsel::TableData;

namespace {

// Source rows are numbered from 1 here, but RowGtin is given zero-based positions, so the two
// cannot be mixed up unnoticed.
TableData GtinTable(std::vector<std::string> columns, std::vector<TableData::Row> rows)
{
    auto numbers = std::make_shared<TableData::Numbers>();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        numbers->push_back(static_cast<std::int32_t>(i + 1));
    }
    return TableData({
        .Columns = std::make_shared<const TableData::Names>(std::move(columns)),
        .Rows = std::make_shared<const std::vector<TableData::Row>>(std::move(rows)),
        .SourceRows = std::move(numbers),
    });
}

}

TEST(DataPanelTexts, GtinColumnByNameAndTheRowsGtinPadded)
{
    struct Column {
        std::vector<std::string> names;
        int index;
    };
    // The heading matches regardless of case and outer spaces, in Latin or Cyrillic letters, and
    // also inside a longer heading. "GTINS" does not match, so a mere beginning is not enough.
    const Column columns[] = {
        {{"Артикул", " gtin "}, 1},
        {{"ГТИН"}, 0},
        {{"гтин"}, 0},
        {{"Код товара (gtin)"}, 0},
        {{"GTINS", "Штрихкод"}, -1},
    };
    for (const Column& column : columns) {
        SCOPED_TRACE(column.names.front());
        EXPECT_EQ(Tamsel::PanelTexts::TableGtinIndex(GtinTable(column.names, {})), column.index);
    }

    // Up to 14 ASCII digits are padded with zeros, as "1" shows. Anything else is only trimmed: 17
    // digits, a hyphen or Arabic digits come back as written. No check digit is tested here,
    // unlike in ProductGtin.
    const TableData table = GtinTable({"GTIN"},
        {{" 4600000000017 "}, {"46000000000170"}, {"12345678901234567"}, {"46-00"}, {"  "}, {"٤٦"}, {"1"}});
    const std::vector<std::string> gtins = {"04600000000017", "46000000000170", "12345678901234567", "46-00", "",
        "٤٦", "00000000000001"};
    for (std::size_t row = 0; row < gtins.size(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Tamsel::PanelTexts::RowGtin(table, static_cast<std::int32_t>(row), 0), gtins[row]);
    }
    // Row 7 and column 1 are each one past the end of a table with seven rows and one column; both
    // give an empty text instead of failing.
    EXPECT_EQ(Tamsel::PanelTexts::RowGtin(table, 7, 0), "");
    EXPECT_EQ(Tamsel::PanelTexts::RowGtin(table, 0, 1), "");
}

TEST(DataPanelTexts, ArticleByItsThreeNamesInAnyCaseAndInRowOrder)
{
    // " SKU " wins because it stands before "артикул" in the row, not because one name ranks above
    // another. The supplier's article comes first of all and is passed over.
    const std::vector<std::pair<std::string, std::string>> row{
        {"Артикул поставщика", "X"}, {"Цена", "100"}, {" SKU ", "A-1"}, {"артикул", "B-2"}};
    EXPECT_EQ(Tamsel::PanelTexts::Article(row), std::optional<std::string>("A-1"));
    // An article column with an empty cell is still found, so callers must tell an empty text from
    // no value.
    EXPECT_EQ(Tamsel::PanelTexts::Article(std::vector<std::pair<std::string, std::string>>{{"ARTICLE", ""}}), std::optional<std::string>(""));
    EXPECT_EQ(Tamsel::PanelTexts::Article(std::map<std::string, std::string>{{"Артикул товара", "X"}, {"Цена", "1"}}), std::nullopt);
    EXPECT_EQ(Tamsel::PanelTexts::Article(std::map<std::string, std::string>{}), std::nullopt);
}

TEST(DataPanelTexts, ThousandsInRussianDigitGroups)
{
    // Groups are counted from the right and parted by a no-break space, so a number cannot wrap
    // across lines.
    EXPECT_EQ(Tamsel::PanelTexts::Thousands(1234567), "1\u00a0234\u00a0567");
    EXPECT_EQ(Tamsel::PanelTexts::Thousands(1234), "1\u00a0234");
    EXPECT_EQ(Tamsel::PanelTexts::Thousands(999), "999");
    EXPECT_EQ(Tamsel::PanelTexts::Thousands(0), "0");
    // The minus sign is not counted as a digit of the first group.
    EXPECT_EQ(Tamsel::PanelTexts::Thousands(-20000), "-20\u00a0000");
}
