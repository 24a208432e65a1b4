// Extra tables joined onto a main table: the order of the joins, the shown columns, the messages and withheld barcodes.
#include "data/joins/JoinTables.h"
#include "data/joins/PlanJoins.h"
#include "data/joins/JoinTestTables.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace Tamsel::Joins;
using JoinTest::Extra;
using JoinTest::Table;
using Tamsel::TableData;

namespace {

// Feeds small literal tables to JoinTables and compares the columns, rows, messages and withheld
// cells it returns with literal expected values. Tests go through this helper, which shows every
// main column, except where a narrower choice of columns is the point. PlanJoins is called
// directly where the order of the joins matters. Table numbers rows from 2, so index 0 in an
// expected map goes with "Строка 2" in its text. The shared tables are constant, so the tests do
// not depend on the order they run in.
JoinedTable JoinAll(const TableData& main, const std::vector<ExtraTable>& extras)
{
    return JoinTables(main, main.Columns(), extras);
}

// Keeps the order of the plan, so a comparison checks the sequence of joins as well as the choice
// of tables. An extra table left out of the plan is simply absent.
std::vector<std::string> JoinIds(const JoinPlan& plan)
{
    std::vector<std::string> ids;
    for (const PriceJoin& join : plan.Joins) {
        ids.push_back(join.Id);
    }
    return ids;
}

// All barcodes are blank, to be filled by the join, and the second article is in lower case, so it
// only matches when case is ignored.
const TableData Goods = Table({"Артикул", "Размер", "Штрихкод"}, {{"A1", "M", ""}, {"a1", "L", ""}, {"B2", "S", ""}});
// A1 appears twice, so the article alone does not pick a row: A1 with M leads to the barcode
// ending in 17, A1 with L to the one ending in 24.
const TableData Catalogue = Table({"артикул", "размер", "штрихкод"},
    {{"A1", "M", "4600000000017"}, {"A1", "L", "4600000000024"}, {"B2", "S", "4600000000031"}});
// There is no size here and one row per article, so the price 100 reaches both sizes of A1.
const TableData Prices = Table({"артикул", "цена"}, {{"A1", "100"}, {"B2", "200"}});

}

// Goods shares article, size and barcode headers with the catalogue but only the article with the
// prices. Both orders of the extras must give the same plan and the same table.
TEST(JoinTables, TheFullyRecognisedCatalogueIsJoinedFirstWhateverTheOrder)
{
    for (const bool catalogueFirst : {true, false}) {
        SCOPED_TRACE(catalogueFirst);
        std::vector<ExtraTable> extras{Extra(Prices, "Цены", "prices"), Extra(Catalogue, "Каталог", "catalogue")};
        if (catalogueFirst) {
            std::swap(extras[0], extras[1]);
        }
        EXPECT_EQ(JoinIds(PlanJoins(Goods, Goods.Columns(), extras)), (std::vector<std::string>{"catalogue", "prices"}));

        const JoinedTable joined = JoinAll(Goods, extras);
        // The catalogue's own columns are shown after the main table's: their names differ in case.
        EXPECT_EQ(joined.Table.Columns(),
            (TableData::Names{"Артикул", "Размер", "Штрихкод", "артикул", "размер", "штрихкод", "цена"}));
        EXPECT_EQ(joined.Table.Rows()[0], (TableData::Row{"A1", "M", "4600000000017", "A1", "M", "4600000000017", "100"}));
        // The main cell keeps its own spelling "a1" while the added column shows the catalogue's
        // "A1". The blank barcode is filled from the same catalogue row.
        EXPECT_EQ(joined.Table.Rows()[1], (TableData::Row{"a1", "L", "4600000000024", "A1", "L", "4600000000024", "100"}));
        EXPECT_EQ(joined.Table.Rows()[2], (TableData::Row{"B2", "S", "4600000000031", "B2", "S", "4600000000031", "200"}));
        EXPECT_TRUE(joined.Table.JoinConflicts().empty());
        // Only added columns have a source, given as the Id of the extra table; the main table's
        // own columns are absent from the map.
        EXPECT_EQ(joined.ColumnSources, (std::map<std::string, std::string>{{"артикул", "catalogue"},
                                            {"размер", "catalogue"}, {"штрихкод", "catalogue"}, {"цена", "prices"}}));
        // The fields hold shared pointers, so this asks for the very same list of row numbers, not
        // an equal copy.
        EXPECT_EQ(joined.Table.Values().SourceRows, Goods.Values().SourceRows);
    }
}

// "Модель" meets " модель " and "Зима" meets "ЗИМА" once spaces and case are ignored. The models
// table is given first, yet it joins after the prices, whose article column is recognised. The
// stock table shares no header, so it is missing from both the plan and the columns.
TEST(JoinTables, AnUnrecognisedCommonHeaderJoinsLastAndATableWithNothingInCommonNotAtAll)
{
    const TableData main = Table({"Артикул", "Модель"}, {{"A1", "Зима"}});
    const TableData models = Table({" модель ", "сезон"}, {{"ЗИМА", "холодный"}});
    const TableData unrelated = Table({"остаток"}, {{"5"}});
    const std::vector<ExtraTable> extras{
        Extra(models, "Модели", "models"), Extra(unrelated, "Склад", "stock"), Extra(Prices, "Цены", "prices")};
    EXPECT_EQ(JoinIds(PlanJoins(main, main.Columns(), extras)), (std::vector<std::string>{"prices", "models"}));
    const JoinedTable joined = JoinAll(main, extras);
    // The added header keeps its spaces: matching ignores them but does not rewrite the name
    // shown.
    EXPECT_EQ(joined.Table.Columns(), (TableData::Names{"Артикул", "Модель", "артикул", "цена", " модель ", "сезон"}));
    EXPECT_EQ(joined.Table.Rows()[0], (TableData::Row{"A1", "Зима", "A1", "100", "ЗИМА", "холодный"}));
}

// Both price list headers are spelled exactly like main ones, so neither is added and the main
// price 90 is not replaced by 100. A header that differs in case would be added, as in the first
// test.
TEST(JoinTables, AColumnNamedLikeAMainColumnIsNotAdded)
{
    const TableData main = Table({"артикул", "цена"}, {{"A1", "90"}});
    const JoinedTable joined = JoinAll(main, {Extra(Prices, "Цены", "prices")});
    EXPECT_EQ(joined.Table.Columns(), (TableData::Names{"артикул", "цена"}));
    EXPECT_EQ(joined.Table.Rows()[0], (TableData::Row{"A1", "90"}));
    EXPECT_TRUE(joined.ColumnSources.empty());
}

// The article column is hidden in the extra table but still serves as the key: the price 100
// arrives although only "цена" may be shown.
TEST(JoinTables, HiddenColumnsOfTheExtraTableAreNotShown)
{
    ExtraTable prices = Extra(Table({"артикул", "цена", "закупка"}, {{"A1", "100", "60"}}), "Цены", "prices");
    prices.VisibleColumns = {"цена"};
    const TableData main = Table({"Артикул"}, {{"A1"}});
    const JoinedTable joined = JoinAll(main, {prices});
    EXPECT_EQ(joined.Table.Columns(), (TableData::Names{"Артикул", "цена"}));
    EXPECT_EQ(joined.Table.Rows()[0], (TableData::Row{"A1", "100"}));
}

TEST(JoinTables, AMainTableWithNothingToJoinIsItsVisibleProjection)
{
    const TableData main = Table({"Артикул", "Цена", "Остаток"}, {{"A1", "1", "2"}});
    const JoinedTable all = JoinAll(main, {});
    EXPECT_EQ(all.Table, main);

    // The visible names are given in reverse, yet the result follows the main table's order.
    // SourceIndices maps each shown column to its place in the main table: column 1 of the result
    // was column 2.
    const JoinedTable some = JoinTables(main, {"Остаток", "Артикул"}, {});
    EXPECT_EQ(some.Table.Columns(), (TableData::Names{"Артикул", "Остаток"}));
    EXPECT_EQ(*some.Table.SourceIndices(), (TableData::Numbers{0, 2}));
    EXPECT_EQ(some.Table.Rows()[0], (TableData::Row{"A1", "2"}));
}

// The first two rows share an article and a barcode but differ in size, so the barcode cannot be
// trusted for either. The third row has a barcode of its own and keeps it.
TEST(JoinTables, OneBarcodeOnTwoSizesIsWithheldFromBothRows)
{
    const TableData disputed = Table({"Артикул", "Размер", "Штрихкод", "Цена"},
        {{"A1", "S", "4600000000017", "1"}, {"A1", "M", "4600000000017", "2"}, {"B1", "M", "4600000000024", "3"}});
    const JoinedTable joined = JoinAll(disputed, {});
    // The map key is the row index, while the text uses source row numbers: index 0 is row 2.
    EXPECT_EQ(joined.Table.JoinConflicts(),
        (TableData::RowMessages{
            {0, "Строка 2: штрихкод «4600000000017» подходит разным вариантам (строки 2, 3)."},
            {1, "Строка 3: штрихкод «4600000000017» подходит разным вариантам (строки 2, 3)."},
        }));
    // Cells are addressed as row index, then column index, so {1, 2} is the barcode of the second
    // row.
    EXPECT_EQ(joined.Table.WithheldCells(),
        (TableData::CellTexts{{{0, 2}, "4600000000017"}, {{1, 2}, "4600000000017"}}));
    EXPECT_EQ(joined.Table.Rows()[0][2], "");
    EXPECT_EQ(joined.Table.Rows()[1][2], "");
    EXPECT_EQ(joined.Table.Rows()[2][2], "4600000000024");
    // The emptied texts are not lost: putting them back gives the original rows exactly.
    EXPECT_EQ(joined.Table.WithWithheldCells().Rows(), disputed.Rows());
    // Only the rows changed: the same columns and row numbers.
    EXPECT_EQ(joined.Table.Values().Columns, disputed.Values().Columns);

    // "a1 " with "m" is the same variant as "A1" with "M", so sharing a barcode is no conflict.
    // The cells keep their own spelling.
    const TableData agreeing = Table({"Артикул", "Размер", "Штрихкод"}, {{"A1", "M", "1"}, {"a1 ", "m", "1"}});
    const JoinedTable same = JoinAll(agreeing, {});
    EXPECT_TRUE(same.Table.JoinConflicts().empty());
    EXPECT_EQ(same.Table.Rows(), agreeing.Rows());
}

// "A1" and "a1" are one key with two different prices, so no row can be chosen and a message asks
// for a decision. C3 matches no price row at all, which leaves the price blank without a message.
TEST(JoinTables, AnArticleThatCannotBeToldApartAsksToBeSettled)
{
    const TableData prices = Table({"артикул", "цена"}, {{"A1", "100"}, {"a1", "110"}});
    const TableData main = Table({"Артикул", "Размер"}, {{"A1", "M"}, {"C3", "L"}});
    const JoinedTable joined = JoinAll(main, {Extra(prices, "Цены поставщика", "prices")});
    EXPECT_EQ(joined.Table.JoinConflicts(),
        (TableData::RowMessages{{0, "Строка 2: уточните соответствие для «A1» в таблице «Цены поставщика»."}}));
    // No price for either; the price list's own article column is filled from the row, as every recognised column is.
    EXPECT_EQ(joined.Table.Rows(), (std::vector<TableData::Row>{{"A1", "M", "A1", ""}, {"C3", "L", "C3", ""}}));
}

// The catalogue puts 111 into the blank barcode of A1, but the second row already holds 111 for
// B2. The filled barcode counts as a claim like any other, so both rows lose it.
TEST(JoinTables, ACatalogueBarcodeFillsTheEmptyCellAndIsClaimed)
{
    const TableData catalogue = Table({"артикул", "размер", "штрихкод"}, {{"A1", "M", "111"}});
    const TableData main = Table({"Артикул", "Размер", "Штрихкод"}, {{"A1", "M", ""}, {"B2", "L", "111"}});
    const JoinedTable joined = JoinAll(main, {Extra(catalogue, "Каталог", "catalogue")});
    // The first message names the catalogue because that row's barcode came from it; the second
    // row had the barcode itself, so no table is named.
    EXPECT_EQ(joined.Table.JoinConflicts(),
        (TableData::RowMessages{
            {0, "Строка 2: штрихкод «111» в таблице «Каталог» подходит разным вариантам (строки 2, 3)."},
            {1, "Строка 3: штрихкод «111» подходит разным вариантам (строки 2, 3)."},
        }));
    // Every barcode column holding it is withheld, the catalogue's included (filled from the row in the second).
    EXPECT_EQ(joined.Table.WithheldCells(),
        (TableData::CellTexts{{{0, 2}, "111"}, {{0, 5}, "111"}, {{1, 2}, "111"}, {{1, 5}, "111"}}));
    // Restoring gives back what the join had filled in, 111, and not the blank the main table
    // started with.
    EXPECT_EQ(joined.Table.WithWithheldCells().Rows()[0], (TableData::Row{"A1", "M", "111", "A1", "M", "111"}));

    // With no second row to dispute it, the same barcode stays in the cell.
    const JoinedTable alone = JoinAll(Table({"Артикул", "Размер", "Штрихкод"}, {{"A1", "M", ""}}),
        {Extra(catalogue, "Каталог", "catalogue")});
    EXPECT_TRUE(alone.Table.JoinConflicts().empty());
    EXPECT_EQ(alone.Table.Rows()[0][2], "111");
}

// Only one main row holds the barcode and the opposing claim comes from the catalogue's B1 in size
// L. There is no second main row to list, so the message gives the table's title instead.
TEST(JoinTables, ABarcodeTheCatalogueGivesAnotherProductNamesTheTable)
{
    const TableData catalogue = Table({"артикул", "размер", "штрихкод"}, {{"B1", "L", "111"}});
    const TableData main = Table({"Артикул", "Размер", "Штрихкод"}, {{"C1", "M", "111"}});
    const JoinedTable joined = JoinAll(main, {Extra(catalogue, "Каталог", "catalogue")});
    EXPECT_EQ(joined.Table.JoinConflicts(),
        (TableData::RowMessages{{0, "Строка 2: штрихкод «111» подходит разным вариантам (таблица «Каталог»)."}}));
    // Column 5 is the catalogue's barcode column, placed after the three main columns and the
    // catalogue's article and size.
    EXPECT_EQ(joined.Table.WithheldCells(), (TableData::CellTexts{{{0, 2}, "111"}, {{0, 5}, "111"}}));
}

// The first row has two troubles, an article with two prices and a disputed barcode, but room for
// one message. The join message stays, and the barcode is withheld all the same. The second row
// matches no price, so it reports only the barcode.
TEST(JoinTables, AJoinMessageIsKeptOverABarcodeConflict)
{
    const TableData prices = Table({"артикул", "цена"}, {{"A1", "100"}, {"A1", "110"}});
    const TableData main = Table({"Артикул", "Размер", "Штрихкод"}, {{"A1", "S", "111"}, {"B1", "M", "111"}});
    const JoinedTable joined = JoinAll(main, {Extra(prices, "Цены", "prices")});
    EXPECT_EQ(joined.Table.JoinConflicts(),
        (TableData::RowMessages{
            {0, "Строка 2: уточните соответствие для «A1» в таблице «Цены»."},
            {1, "Строка 3: штрихкод «111» подходит разным вариантам (строки 2, 3)."},
        }));
    EXPECT_EQ(joined.Table.WithheldCells(), (TableData::CellTexts{{{0, 2}, "111"}, {{1, 2}, "111"}}));
}

// A message already present on a row is not overwritten by a new barcode conflict, while the other
// row of the same conflict still gets its own.
TEST(JoinTables, MessagesTheMainTableCarriedComeFirst)
{
    TableData::Fields fields = Table({"Артикул", "Размер", "Штрихкод"}, {{"A1", "S", "1"}, {"A1", "M", "1"}}).Values();
    fields.JoinConflicts = std::make_shared<const TableData::RowMessages>(TableData::RowMessages{{0, "Раньше."}});
    const JoinedTable joined = JoinAll(TableData(fields), {});
    EXPECT_EQ(joined.Table.JoinConflicts().at(0), "Раньше.");
    EXPECT_EQ(joined.Table.JoinConflicts().at(1), "Строка 3: штрихкод «1» подходит разным вариантам (строки 2, 3).");
}
