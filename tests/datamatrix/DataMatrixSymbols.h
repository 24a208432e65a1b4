// Data Matrix symbols made by zint through the barcode library, drawn as pictures, and read by reference readers.
#pragma once

#include "appcore/datamatrix/DataMatrixReader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace DataMatrixTesting {

// zint's numbers, as the barcode library's callers pass them.
constexpr int DataMode = 0;
constexpr int UnicodeMode = 1;
constexpr int Gs1Mode = 2;

struct Symbol {
    int Rows = 0;
    int Cols = 0;
    // Row-major, 1 for a dark module.
    std::vector<std::uint8_t> Modules;

    bool At(int row, int col) const { return Modules[static_cast<std::size_t>(row) * Cols + col] != 0; }
};

struct Request {
    std::string Data;
    int InputMode = DataMode;
    // zint's size option: 0 automatic, 1 to 48 one size.
    int Size = 0;
    int Eci = 0;
};

// Nothing when zint refuses the data (too long for the size, for example).
std::optional<Symbol> Encode(const Request& request);

// An 8-bit grey picture, 0 for ink and 255 for paper, with its own storage.
struct GreyImage {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels;

    Tamsel::DataMatrixReader::GreyPicture View() const { return {Pixels.data(), Width, Height, Width}; }
};

// `modulePixels` per module, a quiet zone of `quietModules`, turned clockwise `turns` quarter turns.
GreyImage Draw(const Symbol& symbol, int modulePixels, int quietModules = 2, int turns = 0);

// The picture turned clockwise `turns` quarter turns.
GreyImage Turned(GreyImage image, int turns);

// Drawn by Cairo turned by `degrees` (anti-aliased grey, for a threshold to cut).
GreyImage DrawTilted(const Symbol& symbol, double modulePixels, double degrees);

// `symbol` drawn into `page` with its top-left at (left, top).
void Place(GreyImage& page, const Symbol& symbol, int modulePixels, int left, int top);

// Ink (grey ≤ 127) read by our reader: the texts in its order.
std::vector<std::string> ReadTexts(const GreyImage& image);

// The reference readers' texts (bytes as decoded, FNC1 as GS).
std::vector<std::string> ZxingTexts(const GreyImage& image);
std::vector<std::string> DmtxTexts(const GreyImage& image);

}
