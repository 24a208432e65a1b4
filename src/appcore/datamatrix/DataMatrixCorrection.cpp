// Syndromes, Berlekamp-Massey, Chien search and Forney's magnitudes over GF(256).
#include "DataMatrixCorrection.h"

#include "GaloisField256.h"

#include <algorithm>
#include <cstddef>

namespace Tamsel::DataMatrix {

namespace {

namespace Field = GaloisField256;

// The block evaluated at α^1 … α^e; true when all of them are zero.
bool Syndromes(std::span<const std::uint8_t> block, int eccWords, std::vector<std::uint8_t>& syndromes)
{
    syndromes.assign(static_cast<std::size_t>(eccWords), 0);
    bool clean = true;
    for (int i = 0; i < eccWords; ++i) {
        const std::uint8_t point = Field::Exp(i + 1);
        std::uint8_t value = 0;
        // Horner's scheme, with the first codeword as the highest-degree coefficient.
        for (std::uint8_t word : block)
            value = static_cast<std::uint8_t>(Field::Multiply(value, point) ^ word);
        syndromes[static_cast<std::size_t>(i)] = value;
        // The loop goes on after a non-zero value because Locator needs the full list.
        clean = clean && value == 0;
    }
    return clean;
}

// Berlekamp-Massey: the error locator with C[0] = 1; its length is the number of errors assumed.
std::vector<std::uint8_t> Locator(const std::vector<std::uint8_t>& syndromes, int& length)
{
    const std::size_t n = syndromes.size();
    std::vector<std::uint8_t> current(n + 1, 0);
    std::vector<std::uint8_t> previous(n + 1, 0);
    current[0] = 1;
    previous[0] = 1;
    length = 0;
    int shift = 1;
    std::uint8_t previousDiscrepancy = 1;
    for (std::size_t k = 0; k < n; ++k) {
        // The discrepancy tells how far the current locator is from predicting syndrome k out of
        // the earlier ones; zero means it still fits.
        std::uint8_t discrepancy = syndromes[k];
        for (int i = 1; i <= length; ++i)
            discrepancy ^= Field::Multiply(current[static_cast<std::size_t>(i)], syndromes[k - static_cast<std::size_t>(i)]);
        if (discrepancy == 0) {
            ++shift;
            continue;
        }
        const std::uint8_t factor = Field::Divide(discrepancy, previousDiscrepancy);
        // Copied before the update, since a length change must save the locator as it stood before
        // this step.
        std::vector<std::uint8_t> before = current;
        for (std::size_t i = 0; i + static_cast<std::size_t>(shift) <= n; ++i)
            current[i + static_cast<std::size_t>(shift)] ^= Field::Multiply(factor, previous[i]);
        // The locator has to grow when it is too short for the syndromes seen so far. A non-zero
        // first syndrome, with k = 0 and length 0, makes the length 1.
        if (2 * length <= static_cast<int>(k)) {
            length = static_cast<int>(k) + 1 - length;
            previous = std::move(before);
            previousDiscrepancy = discrepancy;
            shift = 1;
        } else {
            ++shift;
        }
    }
    current.resize(static_cast<std::size_t>(length) + 1);
    return current;
}

// Horner's scheme again, but with the coefficients stored lowest degree first, the reverse of a
// block's order.
std::uint8_t Evaluate(const std::vector<std::uint8_t>& lowFirst, std::uint8_t point)
{
    std::uint8_t value = 0;
    for (std::size_t i = lowFirst.size(); i-- > 0;)
        value = static_cast<std::uint8_t>(Field::Multiply(value, point) ^ lowFirst[i]);
    return value;
}

}

bool CorrectBlock(std::span<std::uint8_t> block, int eccWords)
{
    std::vector<std::uint8_t> syndromes;
    if (Syndromes(block, eccWords, syndromes))
        return true;
    int length = 0;
    const std::vector<std::uint8_t> locator = Locator(syndromes, length);
    // Each error costs two check codewords: with 5 of them, 2 errors pass and 3 fail, as 6 > 5.
    if (2 * length > eccWords)
        return false;

    const int n = static_cast<int>(block.size());
    std::vector<int> positions;
    // k is a codeword's degree, counted from the block's end. An error there makes α^-k a root of
    // the locator, and the outer modulo turns the exponent 255 for k = 0 into 0. The search stops
    // at one root too many, which is enough to fail.
    for (int k = 0; k < n && static_cast<int>(positions.size()) <= length; ++k)
        if (Evaluate(locator, Field::Exp((255 - k) % 255)) == 0)
            positions.push_back(k);
    // Too few roots mean that the locator does not describe errors inside this block, so nothing
    // has been changed yet when it is rejected.
    if (static_cast<int>(positions.size()) != length)
        return false;

    // Ω = S(x) × C(x) mod x^e, lowest degree first.
    std::vector<std::uint8_t> evaluator(static_cast<std::size_t>(eccWords), 0);
    for (int i = 0; i < eccWords; ++i)
        for (int j = 0; j <= std::min(i, length); ++j)
            evaluator[static_cast<std::size_t>(i)] ^=
                Field::Multiply(syndromes[static_cast<std::size_t>(i - j)], locator[static_cast<std::size_t>(j)]);

    for (int k : positions) {
        const std::uint8_t inverse = Field::Exp((255 - k) % 255);
        std::uint8_t derivative = 0;
        // In a field of characteristic 2 the even terms of a derivative vanish, so odd m alone
        // contribute, each with its power lowered by one.
        for (int m = 1; m <= length; m += 2) {
            const int power = (Field::Log(inverse) * (m - 1)) % 255;
            derivative ^= Field::Multiply(locator[static_cast<std::size_t>(m)], Field::Exp(power));
        }
        if (derivative == 0)
            return false;
        // Degree k sits at index n - 1 - k, so k = 0 is the last codeword.
        block[static_cast<std::size_t>(n - 1 - k)] ^= Field::Divide(Evaluate(evaluator, inverse), derivative);
    }
    // Too many errors can still yield a plausible locator, so the result counts only if every
    // syndrome is now zero.
    return Syndromes(block, eccWords, syndromes);
}

bool Corrected(std::vector<std::uint8_t>& codewords, const SymbolSize& size)
{
    const int blocks = size.Blocks();
    std::vector<std::size_t> indices;
    std::vector<std::uint8_t> block;
    for (int b = 0; b < blocks; ++b) {
        // Block b takes every `blocks`-th codeword. With 2 blocks and 6 data codewords, block 1
        // gathers 1, 3 and 5, then check codewords 7, 9 and so on.
        indices.clear();
        for (int i = b; i < size.DataWords; i += blocks)
            indices.push_back(static_cast<std::size_t>(i));
        // 144 × 144: blocks 0 to 7 read interleave columns 2 to 9, blocks 8 and 9 columns 0 and 1.
        const int column = size.Interleaved144() ? (b + 2) % 10 : b;
        for (int j = 0; j < size.EccPerBlock; ++j)
            indices.push_back(static_cast<std::size_t>(size.DataWords + blocks * j + column));
        block.clear();
        for (std::size_t index : indices)
            block.push_back(codewords[index]);
        if (!CorrectBlock(block, size.EccPerBlock))
            return false;
        // The block was gathered in the order of `indices`, so the same order puts it back. When a
        // later block fails, the earlier ones stay corrected in `codewords`.
        for (std::size_t i = 0; i < indices.size(); ++i)
            codewords[indices[i]] = block[i];
    }
    return true;
}

}
