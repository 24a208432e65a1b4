// Fuzz target: the Data Matrix reader over pictures made from the bytes. Mode 0: any picture (bits of the
// bytes tiled over a size they give). Mode 1: the bytes as data codewords (endless C40 and EDIFACT runs,
// Base 256 lengths beyond the data) of a well-formed symbol of any of the 48 sizes, with its check
// codewords, drawn at 1 to 4 px per module, turned, some modules flipped. Aborts when an unflipped symbol
// does not read as its message, or a message is read from a symbol whose message decoding fails.
#include "appcore/datamatrix/DataMatrixCorrection.h"
#include "appcore/datamatrix/DataMatrixGrid.h"
#include "appcore/datamatrix/DataMatrixMessage.h"
#include "appcore/datamatrix/DataMatrixPlacement.h"
#include "appcore/datamatrix/DataMatrixReader.h"
#include "appcore/datamatrix/DataMatrixSizes.h"
#include "appcore/datamatrix/GaloisField256.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

namespace {

namespace Dm = Tamsel::DataMatrix;
using Bytes = std::span<const std::uint8_t>;

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

std::uint8_t At(Bytes bytes, std::size_t index)
{
    return bytes.empty() ? 0 : bytes[index % bytes.size()];
}

void RandomPicture(Bytes bytes)
{
    const int width = 8 + At(bytes, 1) * 2;
    const int height = 8 + At(bytes, 2) * 2;
    const Bytes bits = bytes.size() > 3 ? bytes.subspan(3) : bytes;
    std::vector<std::uint8_t> ink(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < ink.size(); ++i)
        ink[i] = (At(bits, i / 8) >> (i % 8)) & 1;
    Tamsel::DataMatrixReader::Read(ink, width, height);
}

// Check codewords of one block: the remainder of data × x^e by the generator with roots α^1 … α^e.
std::vector<std::uint8_t> CheckWords(const std::vector<std::uint8_t>& data, int eccWords)
{
    std::vector<std::uint8_t> generator {1};
    for (int i = 1; i <= eccWords; ++i) {
        std::vector<std::uint8_t> next(generator.size() + 1, 0);
        for (std::size_t k = 0; k < generator.size(); ++k) {
            next[k] ^= generator[k];
            next[k + 1] ^= Dm::GaloisField256::Multiply(generator[k], Dm::GaloisField256::Exp(i));
        }
        generator = std::move(next);
    }
    std::vector<std::uint8_t> remainder(static_cast<std::size_t>(eccWords), 0);
    for (std::uint8_t word : data) {
        const std::uint8_t factor = word ^ remainder[0];
        remainder.erase(remainder.begin());
        remainder.push_back(0);
        for (int k = 0; k < eccWords; ++k)
            remainder[static_cast<std::size_t>(k)] ^= Dm::GaloisField256::Multiply(factor, generator[static_cast<std::size_t>(k) + 1]);
    }
    return remainder;
}

Dm::Grid SymbolGrid(const Dm::SymbolSize& size, const std::vector<std::uint8_t>& words)
{
    Dm::Grid grid(size.Rows, size.Cols);
    for (int top = 0; top < size.Rows; top += size.RegionRows) {
        for (int left = 0; left < size.Cols; left += size.RegionCols) {
            const int bottom = top + size.RegionRows - 1;
            const int right = left + size.RegionCols - 1;
            for (int r = top; r <= bottom; ++r) {
                grid.Set(r, left, true);
                grid.Set(r, right, (bottom - r) % 2 == 0);
            }
            for (int c = left; c <= right; ++c) {
                grid.Set(bottom, c, true);
                grid.Set(top, c, (c - left) % 2 == 0);
            }
        }
    }
    const int rows = size.MappingRows();
    const int cols = size.MappingCols();
    const auto table = Dm::Placement(rows, cols);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            const int value = (*table)[static_cast<std::size_t>(i) * cols + j];
            // The unused corner holds the fixed pattern: dark on its diagonal.
            const bool dark = value >= 8 ? ((words[static_cast<std::size_t>(value / 8 - 1)] >> (value % 8)) & 1) != 0
                                         : (i - j == rows - cols);
            grid.Set(i + 2 * (i / (size.RegionRows - 2)) + 1, j + 2 * (j / (size.RegionCols - 2)) + 1, dark);
        }
    }
    return grid;
}

void WellFormedSymbol(Bytes bytes)
{
    const auto sizes = Dm::Sizes();
    const Dm::SymbolSize& size = sizes[At(bytes, 1) % sizes.size()];
    const int pixels = 1 + At(bytes, 2) % 4;
    const int turns = At(bytes, 3) % 4;
    const int flips = At(bytes, 4) % 8 < 5 ? 0 : At(bytes, 5) % 16;
    const Bytes data = bytes.size() > 6 ? bytes.subspan(6) : Bytes {};

    std::vector<std::uint8_t> words(static_cast<std::size_t>(size.TotalWords()), 0);
    for (int i = 0; i < size.DataWords; ++i)
        words[static_cast<std::size_t>(i)] = At(data, static_cast<std::size_t>(i));
    const int blocks = size.Blocks();
    for (int b = 0; b < blocks; ++b) {
        std::vector<std::uint8_t> blockData;
        for (int i = b; i < size.DataWords; i += blocks)
            blockData.push_back(words[static_cast<std::size_t>(i)]);
        const std::vector<std::uint8_t> check = CheckWords(blockData, size.EccPerBlock);
        const int column = size.Interleaved144() ? (b + 2) % 10 : b;
        for (int j = 0; j < size.EccPerBlock; ++j)
            words[static_cast<std::size_t>(size.DataWords + blocks * j + column)] = check[static_cast<std::size_t>(j)];
    }
    Dm::Grid grid = SymbolGrid(size, words);
    for (int k = 0; k < flips; ++k) {
        const int r = 1 + At(data, static_cast<std::size_t>(2 * k)) % (size.Rows - 2);
        const int c = 1 + At(data, static_cast<std::size_t>(2 * k + 1)) % (size.Cols - 2);
        grid.Set(r, c, !grid.At(r, c));
    }
    grid = Dm::Turn(grid, turns);

    const int quiet = 2 * pixels;
    const int width = grid.Cols * pixels + 2 * quiet;
    const int height = grid.Rows * pixels + 2 * quiet;
    std::vector<std::uint8_t> ink(static_cast<std::size_t>(width) * height, 0);
    for (int r = 0; r < grid.Rows; ++r)
        for (int c = 0; c < grid.Cols; ++c)
            if (grid.At(r, c))
                for (int y = 0; y < pixels; ++y)
                    for (int x = 0; x < pixels; ++x)
                        ink[static_cast<std::size_t>(quiet + r * pixels + y) * width + quiet + c * pixels + x] = 1;

    const auto found = Tamsel::DataMatrixReader::Read(ink, width, height);
    const std::optional<std::string> message =
        Dm::Message(Bytes(words.data(), static_cast<std::size_t>(size.DataWords)));
    if (flips == 0) {
        // A smaller size may read the same modules first only if its own check words hold; the text is
        // still a message of this symbol's data.
        Require(message ? found.size() == 1 && found.front().Text == *message : found.empty());
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Bytes bytes(data, size);
    if (At(bytes, 0) % 2 == 0)
        RandomPicture(bytes);
    else
        WellFormedSymbol(bytes);
    // The message reader straight over the bytes: any lengths, any runs.
    Dm::Message(bytes);
    return 0;
}
