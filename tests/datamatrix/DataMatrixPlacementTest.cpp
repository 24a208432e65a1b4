// Every size's placement gives each codeword its eight bits once, and leaves only the fixed corner unused.
#include "appcore/datamatrix/DataMatrixPlacement.h"
#include "appcore/datamatrix/DataMatrixSizes.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Checks the module placement table of every symbol size by counting how often each value occurs.
// A nonzero value stands for one bit of one codeword and must occur exactly once, while zeros mark
// unused modules. A repeated call must give an equal result.
TEST(DataMatrixPlacement, EveryCodewordBitLiesOnceAndOnlyTheFixedCornerIsLeft)
{
    for (const Tamsel::DataMatrix::SymbolSize& size : Tamsel::DataMatrix::Sizes()) {
        const int rows = size.MappingRows();
        const int cols = size.MappingCols();
        SCOPED_TRACE(std::to_string(size.Rows) + "x" + std::to_string(size.Cols));
        const auto table = Tamsel::DataMatrix::Placement(rows, cols);
        ASSERT_EQ(table->size(), static_cast<std::size_t>(rows * cols));
        std::map<int, int> bitsSeen;
        int unused = 0;
        for (int value : *table) {
            if (value == 0)
                ++unused;
            else
                ++bitsSeen[value];
        }
        // A 12x12 symbol has a 10x10 mapping matrix: 100 modules hold 12 codewords in 96 and leave
        // 4 over.
        EXPECT_EQ(unused, rows * cols % 8);
        EXPECT_EQ(bitsSeen.size(), static_cast<std::size_t>(8 * size.TotalWords()));
        for (const auto& [value, count] : bitsSeen)
            EXPECT_EQ(count, 1) << value;
        EXPECT_EQ(Tamsel::DataMatrix::Placement(rows, cols), table);
    }
}

}
