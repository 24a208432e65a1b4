// A symbol encoded through the barcode library, as the dark rectangles a fixture page draws.
#pragma once

#include "barcode/Zint.h"
#include "support/PdfPageFixtures.h"

#include <string>
#include <vector>

namespace SymbolMarks {

// The symbol of `text` (a label document's barcode kind) with its top left at (x, y) points,
// `module` points a module.
inline std::vector<PdfPageFixtures::DarkRect> Of(
    const std::string& kind, const std::string& text, double x, double y, double module)
{
    const Tamsel::BarcodeRecord record = Orvane::Barcode::Zint::Encode(kind, text, 0.5, 100, 100, false);
    std::vector<PdfPageFixtures::DarkRect> marks;
    // The barcode library's vector units are half a module.
    for (const Tamsel::VectorRect& rect : *record.Rects()) {
        marks.push_back({x + rect.X() * module / 2, y + rect.Y() * module / 2, rect.W() * module / 2, rect.H() * module / 2});
    }
    return marks;
}

}
