// Wrong codewords in every block are corrected up to half the block's check codewords, and one more gives no text.
#include "DataMatrixSymbols.h"

#include "appcore/datamatrix/DataMatrixGrid.h"
#include "appcore/datamatrix/DataMatrixPlacement.h"
#include "appcore/datamatrix/DataMatrixSizes.h"

#include <gtest/gtest.h>

namespace {

using namespace DataMatrixTesting;
using Tamsel::DataMatrix::Grid;
using Tamsel::DataMatrix::SymbolSize;

// Checks error correction by damaging symbols that zint encoded and reading them back as pictures.
// A symbol's modules are turned into codewords, some codewords are changed block by block, and the
// result is written back into a copy of the symbol, which is drawn and read. The block layout
// computed here must match the symbol's own interleaving, or the damage would fall unevenly and
// the limit per block would not be what is tested.
const SymbolSize& SizeFor(const Symbol& symbol)
{
    // Both sides are compared because rectangular sizes can share a height: 8x18 and 8x32 both
    // have 8 rows.
    for (const SymbolSize& size : Tamsel::DataMatrix::Sizes())
        if (size.Rows == symbol.Rows && size.Cols == symbol.Cols)
            return size;
    throw std::logic_error("zint made a size outside the table");
}

std::vector<std::uint8_t> WordsOf(const Symbol& symbol)
{
    Grid grid(symbol.Rows, symbol.Cols);
    grid.Modules = symbol.Modules;
    return *Tamsel::DataMatrix::Codewords(grid, SizeFor(symbol));
}

// The codewords put back where the placement puts them.
Symbol WithWords(Symbol symbol, const std::vector<std::uint8_t>& words)
{
    const SymbolSize& size = SizeFor(symbol);
    const int rows = size.MappingRows();
    const int cols = size.MappingCols();
    const auto table = Tamsel::DataMatrix::Placement(rows, cols);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            const int value = (*table)[static_cast<std::size_t>(i) * cols + j];
            // A table value is 8 times the 1-based codeword number plus the bit number, so 17
            // means bit 1 of words[1]. Values below 8 name no codeword, and their modules stay as
            // zint made them.
            if (value < 8)
                continue;
            // The mapping matrix leaves out the one-module border around each region, so every
            // region passed adds two modules and the first border adds one. With 16-row regions,
            // mapping row 13 lands on symbol row 14, and row 14 on row 17, past the borders at 15
            // and 16.
            const int row = i + 2 * (i / (size.RegionRows - 2)) + 1;
            const int col = j + 2 * (j / (size.RegionCols - 2)) + 1;
            symbol.Modules[static_cast<std::size_t>(row) * symbol.Cols + col] =
                (words[static_cast<std::size_t>(value / 8 - 1)] >> (value % 8)) & 1;
        }
    }
    return symbol;
}

// The indices of block b's codewords, data first, as the symbol interleaves them.
std::vector<std::size_t> BlockIndices(const SymbolSize& size, int b)
{
    std::vector<std::size_t> indices;
    for (int i = b; i < size.DataWords; i += size.Blocks())
        indices.push_back(static_cast<std::size_t>(i));
    // In the 144 symbol the check codewords start two columns on: block 0 takes column 2, and
    // block 8 wraps round to column 0.
    const int column = size.Rows == 144 ? (b + 2) % 10 : b;
    for (int j = 0; j < size.EccPerBlock; ++j)
        indices.push_back(static_cast<std::size_t>(size.DataWords + size.Blocks() * j + column));
    return indices;
}

// `count` codewords of the block spread over it, each changed in several bits.
void Damage(std::vector<std::uint8_t>& words, const std::vector<std::size_t>& block, int count)
{
    // `count` must not be zero. With at most half the check codewords as `count`, the step is at
    // least 2, and the last index, (count - 1) * step, stays inside the block.
    const std::size_t step = block.size() / static_cast<std::size_t>(count);
    for (int k = 0; k < count; ++k)
        words[block[static_cast<std::size_t>(k) * step]] ^= static_cast<std::uint8_t>(0x5A + k);
}

TEST(DataMatrixCorrection, HalfTheCheckWordsOfEveryBlockAreCorrectedAndOneMoreGivesNoText)
{
    for (int option = 1; option <= 48; ++option) {
        // Four digits pack into two codewords, so the same text fits even the smallest size.
        const std::string data = "1234";
        const std::optional<Symbol> symbol = Encode({data, DataMode, option});
        ASSERT_TRUE(symbol);
        const SymbolSize& size = SizeFor(*symbol);
        SCOPED_TRACE(std::to_string(size.Rows) + "x" + std::to_string(size.Cols));
        const std::vector<std::uint8_t> clean = WordsOf(*symbol);

        std::vector<std::uint8_t> damaged = clean;
        // A 10x10 symbol has one block of 3 data and 5 check codewords, so two are changed, at
        // block positions 0 and 4.
        for (int b = 0; b < size.Blocks(); ++b)
            Damage(damaged, BlockIndices(size, b), size.EccPerBlock / 2);
        EXPECT_EQ(ReadTexts(Draw(WithWords(*symbol, damaged), 3)), std::vector<std::string> {data});

        // One block at a time goes over the limit while the others stay at it, so a single block
        // beyond repair must void the whole text.
        for (int b = 0; b < size.Blocks(); ++b) {
            // Damage() spreads its changes at least two codewords apart, so the second one is still whole.
            std::vector<std::uint8_t> tooMany = damaged;
            tooMany[BlockIndices(size, b)[1]] ^= 0xA5;
            SCOPED_TRACE(b);
            EXPECT_EQ(ReadTexts(Draw(WithWords(*symbol, tooMany), 3)), std::vector<std::string> {});
        }
    }
}

TEST(DataMatrixCorrection, The144SymbolDecodesOnlyWithItsOwnInterleaving)
{
    const std::string data(1000, '7');
    const std::optional<Symbol> symbol = Encode({data, DataMode, 24});
    ASSERT_TRUE(symbol);
    const SymbolSize& size = SizeFor(*symbol);
    const std::vector<std::uint8_t> words = WordsOf(*symbol);
    // The untouched symbol has to read first, so that the empty result below can only come from
    // the changed order.
    EXPECT_EQ(ReadTexts(Draw(*symbol, 2)), std::vector<std::string> {data});

    // The check codewords moved to the plain order every other size uses.
    std::vector<std::uint8_t> plain = words;
    // Copying from `words` rather than within `plain` keeps a moved codeword from being
    // overwritten before it is used. The data codewords keep their places.
    for (int b = 0; b < size.Blocks(); ++b)
        for (int j = 0; j < size.EccPerBlock; ++j)
            plain[static_cast<std::size_t>(size.DataWords + size.Blocks() * j + b)] =
                words[static_cast<std::size_t>(size.DataWords + size.Blocks() * j + (b + 2) % 10)];
    EXPECT_EQ(ReadTexts(Draw(WithWords(*symbol, plain), 2)), std::vector<std::string> {});
}

}
