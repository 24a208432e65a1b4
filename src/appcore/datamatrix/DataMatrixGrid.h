// A sampled symbol as modules, and what every sampling path does with it.
#pragma once

#include "DataMatrixSizes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel::DataMatrix {

struct Grid {
    int Rows = 0;
    int Cols = 0;
    // Row-major, 1 for a dark module.
    std::vector<std::uint8_t> Modules;

    Grid(int rows, int cols) : Rows(rows), Cols(cols), Modules(static_cast<std::size_t>(rows) * cols, 0) {}
    bool At(int row, int col) const { return Modules[static_cast<std::size_t>(row) * Cols + col] != 0; }
    void Set(int row, int col, bool dark) { Modules[static_cast<std::size_t>(row) * Cols + col] = dark ? 1 : 0; }
};

// The grid turned clockwise `turns` quarter turns.
Grid Turn(const Grid& grid, int turns);

// True when every region's finder (left column, bottom row) and timing (top row, right column) is exact.
bool Pattern(const Grid& grid, const SymbolSize& size);

// Pattern, codewords, error correction and message in turn: the symbol's text, or nothing at the
// first stage that fails.
std::optional<std::string> DecodeGrid(const Grid& grid, const SymbolSize& size);

}
