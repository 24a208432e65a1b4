// The ECC 200 symbol sizes (ISO/IEC 16022) and the DMRE sizes (ISO/IEC 21471), in the order they are tried.
#pragma once

#include <span>

namespace Tamsel::DataMatrix {

struct SymbolSize {
    // Modules, finder pattern included.
    int Rows;
    int Cols;
    // One data region with its 2-module border of finder and timing modules.
    int RegionRows;
    int RegionCols;
    int DataWords;
    int DataPerBlock;
    int EccPerBlock;

    // 144 × 144 has blocks of 156 and 155 data codewords; (1558 + 2) / 156 still gives its 10 blocks.
    int Blocks() const { return (DataWords + 2) / DataPerBlock; }
    int TotalWords() const { return DataWords + EccPerBlock * Blocks(); }
    int MappingRows() const { return Rows - 2 * (Rows / RegionRows); }
    int MappingCols() const { return Cols - 2 * (Cols / RegionCols); }
    bool Interleaved144() const { return Rows == 144; }
};

// All 48 sizes in the order of increasing data capacity.
std::span<const SymbolSize> Sizes();

}
