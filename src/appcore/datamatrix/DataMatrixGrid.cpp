// Turning a sampled grid upright, checking its fixed pattern, and decoding it.
#include "DataMatrixGrid.h"

#include "DataMatrixCorrection.h"
#include "DataMatrixMessage.h"
#include "DataMatrixPlacement.h"

#include <span>

namespace Tamsel::DataMatrix {

namespace {

// Module (r, c) of the new grid is module (H − 1 − c, r) of the old one.
Grid QuarterTurn(const Grid& grid)
{
    // The sides swap, so a grid of 8 rows and 18 columns becomes one of 18 rows and 8 columns.
    Grid turned(grid.Cols, grid.Rows);
    for (int r = 0; r < turned.Rows; ++r)
        for (int c = 0; c < turned.Cols; ++c)
            turned.Set(r, c, grid.At(grid.Rows - 1 - c, r));
    return turned;
}

// Checks the border of one region and stops at the first wrong module. Left column and bottom row
// must be dark throughout. The right column alternates upwards from a dark bottom module, the top
// row rightwards from a dark left one; with even sides both rules make the shared top right corner
// light.
bool RegionPattern(const Grid& grid, int top, int left, const SymbolSize& size)
{
    const int bottom = top + size.RegionRows - 1;
    const int right = left + size.RegionCols - 1;
    for (int r = top; r <= bottom; ++r) {
        if (!grid.At(r, left))
            return false;
        if (grid.At(r, right) != ((bottom - r) % 2 == 0))
            return false;
    }
    for (int c = left; c <= right; ++c) {
        if (!grid.At(bottom, c))
            return false;
        if (grid.At(top, c) != ((c - left) % 2 == 0))
            return false;
    }
    return true;
}

}

Grid Turn(const Grid& grid, int turns)
{
    Grid turned = grid;
    for (int i = 0; i < turns; ++i)
        turned = QuarterTurn(turned);
    return turned;
}

bool Pattern(const Grid& grid, const SymbolSize& size)
{
    // Regions lie edge to edge, each with its own border, so the steps are whole region sizes.
    for (int top = 0; top + size.RegionRows <= grid.Rows; top += size.RegionRows)
        for (int left = 0; left + size.RegionCols <= grid.Cols; left += size.RegionCols)
            if (!RegionPattern(grid, top, left, size))
                return false;
    return true;
}

std::optional<std::string> DecodeGrid(const Grid& grid, const SymbolSize& size)
{
    if (!Pattern(grid, size))
        return std::nullopt;
    std::optional<std::vector<std::uint8_t>> codewords = Codewords(grid, size);
    if (!codewords || !Corrected(*codewords, size))
        return std::nullopt;
    // Correction needed the check codewords too, but the message is read from the data codewords
    // in front of them alone.
    return Message(std::span<const std::uint8_t>(codewords->data(), static_cast<std::size_t>(size.DataWords)));
}

}
