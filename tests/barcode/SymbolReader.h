// Reads an encoded barcode record back with zxing-cpp, from a 1-bit raster of its rectangles.
#pragma once

#include "barcode/BarcodeRecord.h"

#include <optional>
#include <span>
#include <string>

namespace Orvane::Barcode::Testing {

struct ReadSymbol {
    // The decoded bytes, without any ECI or character set conversion.
    std::string Bytes;
    // The decoded text in UTF-8.
    std::string Text;
    // zxing's name of the format it found ("EAN-13").
    std::string Format;
};

// Nothing when zxing finds no symbol. Every pixel inside the `inverted` rectangles (in the record's
// vector units) is turned from dark to light and back, to damage the symbol where a test says.
std::optional<ReadSymbol> Read(const Tamsel::BarcodeRecord& record, std::span<const Tamsel::VectorRect> inverted = {});

}
