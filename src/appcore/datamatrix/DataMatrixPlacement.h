// Where each codeword bit of a symbol lies (ISO/IEC 16022 Annex F), and the codewords read from a grid.
#pragma once

#include "DataMatrixGrid.h"
#include "DataMatrixSizes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Tamsel::DataMatrix {

// One value per mapping position, row-major: 0 where no codeword bit lies, else 8 × codeword number
// (from 1) + bit, bit 7 being the codeword's most significant bit. Cached per size, shared by all threads.
std::shared_ptr<const std::vector<int>> Placement(int mappingRows, int mappingCols);

// The symbol's data and check codewords from a Rows × Cols grid; nothing when the placement names a
// codeword beyond them.
std::optional<std::vector<std::uint8_t>> Codewords(const Grid& grid, const SymbolSize& size);

}
