// The Annex F placement walk (the utah shape and four corner cases), cached per mapping size.
#include "DataMatrixPlacement.h"

#include <map>
#include <mutex>
#include <utility>

namespace Tamsel::DataMatrix {

namespace {

// Positions not yet walked are -1 during the walk, so that placed bits can be told from them.
class PlacementWalk {
public:
    PlacementWalk(int rows, int cols) : rows_(rows), cols_(cols), table_(static_cast<std::size_t>(rows) * cols, -1) {}

    // Sweeps diagonally up to the right, then down to the left, numbering shapes from 1 until both
    // row and col have passed the mapping's far edges. On an 8 × 8 mapping this places codewords 1
    // to 3 going up from row 4, col 0, then 4 to 7 coming down, then 8 at (6, 6), which fills all
    // 64 positions. It can run once per object, because the table is moved out at the end.
    std::vector<int> Run()
    {
        int codeword = 1;
        int row = 4;
        int col = 0;
        do {
            // The corner shapes are tested at the start of each upward sweep, before any ordinary
            // shape, so that the sweep finds their modules taken. Each uses up a codeword number,
            // so changing the order of these tests would renumber everything that follows.
            if (row == rows_ && col == 0)
                Corner1(codeword++);
            if (row == rows_ - 2 && col == 0 && cols_ % 4 != 0)
                Corner2(codeword++);
            // Cannot hold together with the test for Corner2: a column count that leaves 4 when
            // divided by 8 is a multiple of 4.
            if (row == rows_ - 2 && col == 0 && cols_ % 8 == 4)
                Corner3(codeword++);
            if (row == rows_ + 4 && col == 2 && cols_ % 8 == 0)
                Corner4(codeword++);
            do {
                // The range tests come before Free, which indexes the table unchecked. Only the
                // bottom and left edges need testing here, since a sweep may start beyond them;
                // the loop condition stops it at the top and right.
                if (row < rows_ && col >= 0 && Free(row, col))
                    Utah(row, col, codeword++);
                row -= 2;
                col += 2;
            } while (row >= 0 && col < cols_);
            // Steps to the start of the next diagonal, often outside the mapping. On 8 × 8 the
            // first upward sweep leaves at (-2, 6) and the downward one begins at (-1, 9), whose
            // first usable anchor is (1, 7).
            row += 1;
            col += 3;
            do {
                if (row >= 0 && col < cols_ && Free(row, col))
                    Utah(row, col, codeword++);
                row += 2;
                col -= 2;
            } while (row < rows_ && col >= 0);
            row += 3;
            col += 1;
        } while (row < rows_ || col < cols_);
        // The fixed pattern of the lower-right corner and any other unwalked position carry no bit.
        for (int& value : table_)
            if (value < 0)
                value = 0;
        // A member is not moved implicitly on return, so without std::move the whole table would
        // be copied.
        return std::move(table_);
    }

private:
    bool Free(int row, int col) const { return table_[static_cast<std::size_t>(row) * cols_ + col] < 0; }

    // `bit` counts from 1 (most significant) to 8 as in the standard.
    void Module(int row, int col, int codeword, int bit)
    {
        // A module above the top edge reappears at the bottom, shifted sideways by an amount that
        // depends on the row count: none for 8 rows, but 4 - 14 % 8 = -2 columns for 10 rows.
        if (row < 0) {
            row += rows_;
            col += 4 - ((rows_ + 4) % 8);
        }
        // The same wrap for the left edge. Running second, it also catches a column that the row
        // wrap has moved below zero.
        if (col < 0) {
            col += cols_;
            row += 4 - ((cols_ + 4) % 8);
        }
        // DMRE mappings of 24 rows and cols ≡ 4 (mod 8) (26 × 40, 26 × 48) wrap a shape past the bottom
        // edge, which Annex F's square and rectangular sizes never do; zint places it back at the top.
        if (row >= rows_)
            row -= rows_;
        // Codeword numbers start at 1, so the smallest stored value is 8 and 0 stays free to mean
        // "no bit". Codeword 1 gives 15 for bit 1 and 8 for bit 8.
        table_[static_cast<std::size_t>(row) * cols_ + col] = 8 * codeword + (8 - bit);
    }

    // Rows of two, three and three modules, anchored at the lower-right one, the position the walk
    // tests with Free. Parts may lie above or left of the mapping: for codeword 1 at (4, 0) on 8 ×
    // 8, bit 1 falls on (2, -2) and wraps to (2, 6).
    void Utah(int row, int col, int codeword)
    {
        Module(row - 2, col - 2, codeword, 1);
        Module(row - 2, col - 1, codeword, 2);
        Module(row - 1, col - 2, codeword, 3);
        Module(row - 1, col - 1, codeword, 4);
        Module(row - 1, col, codeword, 5);
        Module(row, col - 2, codeword, 6);
        Module(row, col - 1, codeword, 7);
        Module(row, col, codeword, 8);
    }

    // Each corner shape is split between the bottom and the top-right of the mapping and uses
    // positions inside it, so none depends on the wrapping in Module.
    void Corner1(int codeword)
    {
        Module(rows_ - 1, 0, codeword, 1);
        Module(rows_ - 1, 1, codeword, 2);
        Module(rows_ - 1, 2, codeword, 3);
        Module(0, cols_ - 2, codeword, 4);
        Module(0, cols_ - 1, codeword, 5);
        Module(1, cols_ - 1, codeword, 6);
        Module(2, cols_ - 1, codeword, 7);
        Module(3, cols_ - 1, codeword, 8);
    }

    void Corner2(int codeword)
    {
        Module(rows_ - 3, 0, codeword, 1);
        Module(rows_ - 2, 0, codeword, 2);
        Module(rows_ - 1, 0, codeword, 3);
        Module(0, cols_ - 4, codeword, 4);
        Module(0, cols_ - 3, codeword, 5);
        Module(0, cols_ - 2, codeword, 6);
        Module(0, cols_ - 1, codeword, 7);
        Module(1, cols_ - 1, codeword, 8);
    }

    void Corner3(int codeword)
    {
        Module(rows_ - 3, 0, codeword, 1);
        Module(rows_ - 2, 0, codeword, 2);
        Module(rows_ - 1, 0, codeword, 3);
        Module(0, cols_ - 2, codeword, 4);
        Module(0, cols_ - 1, codeword, 5);
        Module(1, cols_ - 1, codeword, 6);
        Module(2, cols_ - 1, codeword, 7);
        Module(3, cols_ - 1, codeword, 8);
    }

    void Corner4(int codeword)
    {
        Module(rows_ - 1, 0, codeword, 1);
        Module(rows_ - 1, cols_ - 1, codeword, 2);
        Module(0, cols_ - 3, codeword, 3);
        Module(0, cols_ - 2, codeword, 4);
        Module(0, cols_ - 1, codeword, 5);
        Module(1, cols_ - 3, codeword, 6);
        Module(1, cols_ - 2, codeword, 7);
        Module(1, cols_ - 1, codeword, 8);
    }

    int rows_;
    int cols_;
    std::vector<int> table_;
};

std::mutex placementMutex;
std::map<std::pair<int, int>, std::shared_ptr<const std::vector<int>>> placementCache;

}

std::shared_ptr<const std::vector<int>> Placement(int mappingRows, int mappingCols)
{
    // Held during the walk as well, so two threads asking for a new size do not both compute it.
    const std::lock_guard lock(placementMutex);
    // Inserts an empty pointer for a new size. Should the walk throw, the entry stays empty and
    // the next call tries again.
    auto& table = placementCache[{mappingRows, mappingCols}];
    if (!table)
        table = std::make_shared<const std::vector<int>>(PlacementWalk(mappingRows, mappingCols).Run());
    return table;
}

std::optional<std::vector<std::uint8_t>> Codewords(const Grid& grid, const SymbolSize& size)
{
    const int rows = size.MappingRows();
    const int cols = size.MappingCols();
    const std::shared_ptr<const std::vector<int>> table = Placement(rows, cols);
    std::vector<std::uint8_t> codewords(static_cast<std::size_t>(size.TotalWords()), 0);
    const int innerRows = size.RegionRows - 2;
    const int innerCols = size.RegionCols - 2;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            const int value = (*table)[static_cast<std::size_t>(i) * cols + j];
            // Positions without a codeword bit hold 0; without this skip the index below would be
            // -1.
            if (value < 8)
                continue;
            const std::size_t k = static_cast<std::size_t>(value / 8 - 1);
            if (k >= codewords.size())
                return std::nullopt;
            // Skips the two border modules between neighbouring regions and the one at the outer
            // edge. With 14 inner rows, mapping row 13 is grid row 14, and mapping row 14 is grid
            // row 14 + 2 + 1 = 17.
            if (grid.At(i + 2 * (i / innerRows) + 1, j + 2 * (j / innerCols) + 1))
                codewords[k] = static_cast<std::uint8_t>(codewords[k] | (1 << (value % 8)));
        }
    }
    return codewords;
}

}
