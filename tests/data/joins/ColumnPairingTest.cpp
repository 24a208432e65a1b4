// A column name of one table paired with a column of another, and the name a table joins on.
#include "data/joins/ColumnPairing.h"
#include "data/joins/JoinTestTables.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace Tamsel::Joins;
using JoinTest::Table;

// Checks how column names of two tables are paired when spelling, case or language differ. The
// tables have headers and no rows, so the names alone decide. MatchingColumn looks up one name and
// gives an index or -1, while JoinColumn picks from a list of names the best one that the other
// table can match.
TEST(ColumnPairing, MatchingColumnByHeaderThenCardKindThenRole)
{
    const auto table = Table({"Цена", " АРТИКУЛ ", "sku", "Card", "nm_id", "размер"}, {});
    struct Row {
        const char* name;
        int column;
    };
    // "Article" equals no header and goes by role to column 1, ahead of sku in column 2. "NMID"
    // passes over Card in column 3 to reach nm_id, and "card id" takes neither of the two.
    const Row rows[] = {
        {"артикул", 1},
        {"цена ", 0},
        {"Article", 1},
        {"NMID", 4},
        {"card id", -1},
        {"Size", 5},
        {"цвет", -1},
        {"остаток", -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MatchingColumn(table, row.name), row.column);
    }
}

TEST(ColumnPairing, JoinColumnPrefersTheArticleThenCardNameOtherSizeBarcode)
{
    struct Row {
        const char* name;
        std::vector<std::string> names;
        std::vector<std::string> headers;
        std::optional<std::string> chosen;
    };
    // The result keeps the spelling of names, not of headers. In the first case both names find a
    // partner, and the article wins although the barcode comes first.
    const Row rows[] = {
        {"article over an earlier barcode", {"Штрихкод", "Артикул"}, {"barcode", "sku"}, "Артикул"},
        {"card of the same kind", {"размер", "nm_id"}, {"NMID", "size"}, "nm_id"},
        {"card of another kind does not match", {"nm_id"}, {"card"}, std::nullopt},
        {"an unrecognised exact header over size", {"размер", "Модель"}, {"модель", "Size"}, "Модель"},
        {"name over unrecognised", {"Модель", "Товар"}, {"модель", "название"}, "Товар"},
        {"barcode last", {"штрихкод"}, {"Barcode"}, "штрихкод"},
        {"marketplace only when nothing else", {"площадка", "Цвет"}, {"marketplace", "цвет"}, "Цвет"},
        {"nothing in common", {"цена"}, {"остаток"}, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(JoinColumn(row.names, Table(row.headers, {})), row.chosen);
    }
}
