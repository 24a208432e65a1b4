// Reed-Solomon error correction of the interleaved blocks of one symbol.
#pragma once

#include "DataMatrixSizes.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Tamsel::DataMatrix {

// Corrects one block (data codewords then its `eccWords` check codewords, the first codeword being
// the highest-degree coefficient) in place; false when it holds more errors than it can correct.
bool CorrectBlock(std::span<std::uint8_t> block, int eccWords);

// Corrects every block of a symbol's codewords in place; false when any block fails.
bool Corrected(std::vector<std::uint8_t>& codewords, const SymbolSize& size);

}
