// The table record's projection, its withheld cells put back and the refusal of an unresolved row.
#include "data/TableData.h"

#include "core/services/TamselError.h"
#include "support/Failures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Tamsel::InvalidDataError;
using Tamsel::TableData;
using TestSupport::MessageOf;

namespace {

// Row 1 carries both special cases: a join conflict under key 1, and a withheld cell under key {1,
// 2}, which is row 1 and column 2 counted from 0. Rows holds "c2" there and the withheld text is
// "c2!", so a test can tell which of the two it got.
TableData::Fields ThreeColumns()
{
    return {
        .Columns = std::make_shared<const TableData::Names>(TableData::Names{"A", "B", "C"}),
        .Rows = std::make_shared<const std::vector<TableData::Row>>(
            std::vector<TableData::Row>{{"a1", "b1", "c1"}, {"a2", "b2", "c2"}}),
        .SourceRows = std::make_shared<const TableData::Numbers>(TableData::Numbers{2, 5}),
        .MissingFormulaValues = 3,
        .Sheet = "Лист1",
        .ErrorCells = 4,
        .JoinConflicts = std::make_shared<const TableData::RowMessages>(TableData::RowMessages{{1, "Строка 5: спор."}}),
        .WithheldCells = std::make_shared<const TableData::CellTexts>(TableData::CellTexts{{{1, 2}, "c2!"}}),
    };
}

}

TEST(TableProjection, PicksColumnsInTheGivenOrderAndComposes)
{
    const TableData table(ThreeColumns());
    const TableData projected = table.Project({2, 0});
    EXPECT_EQ(projected.Columns(), (TableData::Names{"C", "A"}));
    EXPECT_EQ(projected.Rows(), (std::vector<TableData::Row>{{"c1", "a1"}, {"c2", "a2"}}));
    // Position 0 of the projection came from source column 2 and position 1 from source column 0.
    EXPECT_EQ(*projected.SourceIndices(), (TableData::Numbers{2, 0}));
    EXPECT_EQ(*projected.SourceSchema(), (TableData::Names{"A", "B", "C"}));
    // Two shared pointers are compared here, so equal contents are not enough: the projection must
    // hand on the same array.
    EXPECT_EQ(projected.Values().SourceRows, table.Values().SourceRows);
    EXPECT_EQ(projected.MissingFormulaValues(), 3);
    EXPECT_EQ(projected.ErrorCells(), 4);
    EXPECT_EQ(projected.Sheet(), "Лист1");
    EXPECT_EQ(projected.Values().JoinConflicts, table.Values().JoinConflicts);
    // The withheld cells are dropped although column C is picked. Their key {1, 2} counts columns
    // of the source, and the projection has just columns 0 and 1.
    EXPECT_TRUE(projected.WithheldCells().empty());

    // Index 1 counts in the projection {C, A}, so it picks A. Its source index goes through the
    // earlier {2, 0} and becomes 0, and the schema stays the first table's Columns array.
    const TableData again = projected.Project({1});
    EXPECT_EQ(again.Columns(), (TableData::Names{"A"}));
    EXPECT_EQ(*again.SourceIndices(), (TableData::Numbers{0}));
    EXPECT_EQ(again.Values().SourceSchema, table.Values().Columns);
    EXPECT_NO_THROW(again.Validate());
}

TEST(TableProjection, RefusesEmptyRepeatedAndOutsideIndices)
{
    const TableData table(ThreeColumns());
    // With three columns the valid indices are 0 to 2, so 3 is the first one past the end.
    for (const TableData::Numbers& indices : {TableData::Numbers{}, TableData::Numbers{0, 0}, TableData::Numbers{3},
             TableData::Numbers{-1}}) {
        SCOPED_TRACE(indices.size());
        EXPECT_EQ(MessageOf<InvalidDataError>([&] { (void)table.Project(indices); }),
            "Выберите столбцы из таблицы без повторов.");
    }
}

TEST(TableProjection, WithheldCellsPutBackInACopySharingTheRest)
{
    TableData::Fields plain = ThreeColumns();
    plain.WithheldCells = nullptr;
    const TableData nothingWithheld(plain);
    // Tables are equal when they share their collections, so with nothing withheld the call must
    // not build new rows.
    EXPECT_EQ(nothingWithheld.WithWithheldCells(), nothingWithheld);

    const TableData table(ThreeColumns());
    const TableData shown = table.WithWithheldCells();
    EXPECT_EQ(shown.Rows(), (std::vector<TableData::Row>{{"a1", "b1", "c1"}, {"a2", "b2", "c2!"}}));
    // The text goes into new rows; the table it was called on keeps "c2".
    EXPECT_EQ(table.Rows()[1][2], "c2");
    EXPECT_EQ(shown.Values().Columns, table.Values().Columns);
    EXPECT_EQ(shown.Values().JoinConflicts, table.Values().JoinConflicts);
    EXPECT_EQ(shown.Values().WithheldCells, table.Values().WithheldCells);
}

TEST(TableProjection, RequireJoinedRowFailsWithTheStoredMessage)
{
    const TableData table(ThreeColumns());
    EXPECT_EQ(MessageOf<InvalidDataError>([&] { table.RequireJoinedRow(0); }), "");
    // The argument is the row's position from 0, while the stored message names 5, that row's
    // number in SourceRows.
    EXPECT_EQ(MessageOf<InvalidDataError>([&] { table.RequireJoinedRow(1); }), "Строка 5: спор.");
}
