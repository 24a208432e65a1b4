// Joins of many random small tables keep their invariants: rows, row numbers, messages and withheld cells.
#include "data/joins/ColumnIdentity.h"
#include "data/joins/JoinTables.h"
#include "data/joins/JoinValue.h"
#include "data/joins/JoinTestTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace Tamsel::Joins;
using Tamsel::TableData;

namespace {

// Few headers and values, so that keys, barcodes and names collide often.
const std::vector<std::string> Headers{"Артикул", "артикул", "Размер", "Штрихкод", "штрихкод", "Товар", "цена", "nm_id",
    "Поставщик", "Площадка", "модель"};
// Several entries differ in one respect only: case (A1 and a1), a leading zero (111 and 0111), or
// blank against a single space. A cell therefore often equals another as a key while its text
// differs.
const std::vector<std::string> Values{"", " ", "A1", "a1", "B2", "M", "m ", "L", "111", "0111", "222", "Ozon", "WB",
    "Шапка", "шапка", "Шарф", "5"};

// Builds a table of one to five distinct columns and zero to six rows. Source rows are numbered in
// steps of two: with firstRow 2, indices 0, 1, 2 become rows 2, 4, 6. A message that used an
// index, or an index plus a constant, in place of the source row would then be caught.
TableData RandomTable(std::mt19937& random, int firstRow)
{
    // Shuffling a copy and taking its first entries keeps a header from appearing twice in one
    // table.
    std::vector<std::string> pool = Headers;
    std::shuffle(pool.begin(), pool.end(), random);
    const std::size_t width = 1 + random() % 5;
    std::vector<std::string> columns(pool.begin(), pool.begin() + static_cast<std::ptrdiff_t>(width));
    std::vector<TableData::Row> rows(random() % 7);
    for (TableData::Row& row : rows) {
        for (std::size_t c = 0; c < width; ++c) {
            row.push_back(Values[random() % Values.size()]);
        }
    }
    // Both vectors are passed as copies, so rows.size() still holds below. Table numbers rows one
    // by one from 2, which is why SourceRows is replaced.
    TableData::Fields fields = JoinTest::Table(columns, rows).Values();
    auto numbers = std::make_shared<TableData::Numbers>();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        numbers->push_back(firstRow + static_cast<int>(i) * 2);
    }
    fields.SourceRows = std::move(numbers);
    return TableData(std::move(fields));
}

// Keeps each column with a chance of three in four, in table order. If none is kept, all are
// returned, so the visible list is not empty.
std::vector<std::string> SomeColumns(std::mt19937& random, const TableData& table)
{
    std::vector<std::string> visible;
    for (const std::string& name : table.Columns()) {
        if (random() % 4 != 0) {
            visible.push_back(name);
        }
    }
    return visible.empty() ? table.Columns() : visible;
}

// An ASSERT that fails here leaves only this function; the calling test has to look at HasFailure
// itself.
void ExpectInvariants(const TableData& main, const std::vector<std::string>& mainVisible, const TableData& joined)
{
    EXPECT_NO_THROW(joined.Validate());
    // Fatal, because the loops below index the joined rows by positions taken from main.
    ASSERT_EQ(joined.Rows().size(), main.Rows().size());
    EXPECT_EQ(joined.SourceRows(), main.SourceRows());
    for (const auto& [cell, text] : joined.WithheldCells()) {
        const auto [r, c] = cell;
        ASSERT_LT(static_cast<std::size_t>(r), joined.Rows().size());
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(joined.Rows()[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)], "");
        EXPECT_EQ(ColumnIdentity(joined.Columns()[static_cast<std::size_t>(c)]), ColumnRole::Barcode);
        EXPECT_TRUE(joined.JoinConflicts().contains(r)) << "withheld without a message in row " << r;
    }
    for (const auto& [r, message] : joined.JoinConflicts()) {
        ASSERT_GE(r, 0);
        ASSERT_LT(static_cast<std::size_t>(r), joined.Rows().size());
        // rfind with position 0 tests for a prefix. In a main table numbered from 2, the message
        // at index 1 must begin with "Строка 4: ".
        EXPECT_EQ(message.rfind("Строка " + std::to_string(main.SourceRows()[static_cast<std::size_t>(r)]) + ": ", 0), 0u)
            << message;
    }
    // Rows stay in order: a shown main column keeps the main row's cell unless it was blank or withheld.
    for (std::size_t c = 0; c < joined.Columns().size(); ++c) {
        // Headers are compared exactly here, so "Артикул" does not stand for "артикул" from an
        // extra table.
        const auto inMain = std::find(main.Columns().begin(), main.Columns().end(), joined.Columns()[c]);
        if (inMain == main.Columns().end()
            || std::find(mainVisible.begin(), mainVisible.end(), *inMain) == mainVisible.end()) {
            continue;
        }
        const auto m = static_cast<std::size_t>(inMain - main.Columns().begin());
        for (std::size_t r = 0; r < main.Rows().size(); ++r) {
            const std::string& own = main.Rows()[r][m];
            // A blank cell may have been filled by a join and a withheld one has been emptied, so
            // neither can be compared.
            if (IsBlank(own) || joined.WithheldCells().contains({static_cast<std::int32_t>(r), static_cast<std::int32_t>(c)})) {
                continue;
            }
            EXPECT_EQ(joined.Rows()[r][c], own) << "row " << r << ", column " << joined.Columns()[c];
        }
    }
}

}

// Each round joins a random main table with up to two extras and checks the result. It then joins
// the same input again, because rows and messages must not depend on anything but the input.
TEST(JoinInvariants, HoldForRandomSmallTables)
{
    std::mt19937 random(20261220);
    // The generator must reach the cases the invariants are about.
    int withheld = 0;
    int asked = 0;
    int joinedColumns = 0;
    for (int round = 0; round < 3000; ++round) {
        SCOPED_TRACE(round);
        const TableData main = RandomTable(random, 2);
        const std::vector<std::string> mainVisible = SomeColumns(random, main);
        std::vector<ExtraTable> extras;
        for (std::size_t e = 0, count = random() % 3; e < count; ++e) {
            const TableData extra = RandomTable(random, 1);
            extras.push_back({.Table = extra, .Title = "Т" + std::to_string(e), .Id = "id" + std::to_string(e % 2),
                .VisibleColumns = SomeColumns(random, extra)});
        }
        const JoinedTable joined = JoinTables(main, mainVisible, extras);
        ExpectInvariants(main, mainVisible, joined.Table);
        withheld += joined.Table.WithheldCells().empty() ? 0 : 1;
        // any_of adds at most one, so this counts rounds with such a message, not messages, like
        // the other two counters.
        asked += std::any_of(joined.Table.JoinConflicts().begin(), joined.Table.JoinConflicts().end(),
            [](const auto& conflict) { return conflict.second.find("уточните") != std::string::npos; });
        joinedColumns += joined.ColumnSources.empty() ? 0 : 1;
        const JoinedTable again = JoinTables(main, mainVisible, extras);
        EXPECT_EQ(again.Table.Rows(), joined.Table.Rows());
        EXPECT_EQ(again.Table.JoinConflicts(), joined.Table.JoinConflicts());
        // Stops at the first bad round, so the trace names one round rather than burying it under
        // repeated reports.
        if (HasFailure()) {
            return;
        }
    }
    // Without these lower bounds the test could pass with nothing checked: with no withheld cell,
    // the first loop of ExpectInvariants never runs.
    EXPECT_GT(withheld, 100);
    EXPECT_GT(asked, 100);
    EXPECT_GT(joinedColumns, 500);
}
