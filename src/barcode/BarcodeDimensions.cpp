// Per-kind constants of barcode layout.
#include "barcode/BarcodeDimensions.h"

#include <algorithm>
#include <array>

namespace Orvane::Barcode {
namespace {

constexpr double Ean8HeightMM = 18.23;
constexpr double Ean13HeightMM = 22.85;

constexpr std::array<std::string_view, 6> SymbolCaptionKinds = {
    "sscc18", "dbarOmni", "dbarLimited", "gtin14", "code39", "interleaved2of5"};

}

std::string_view BarcodeDimensions::RetailBase(std::string_view kind)
{
    // Any other kind comes back as the caller's own view, so the result is valid only as long as
    // the text passed in.
    return kind == "isbn" || kind == "issn" ? std::string_view("ean13") : kind;
}

double BarcodeDimensions::RetailHeight(std::string_view kind)
{
    // Reducing the kind first gives "isbn" and "issn" the 22.85 mm of "ean13" without naming them
    // here.
    const std::string_view base = RetailBase(kind);
    if (base == "ean8") {
        return Ean8HeightMM;
    }
    if (base == "ean13" || base == "upca" || base == "upce") {
        return Ean13HeightMM;
    }
    return 0;
}

bool BarcodeDimensions::CaptionFromSymbol(std::string_view kind)
{
    // The match is exact, case included: "code39" is found, "Code39" is not.
    return std::find(SymbolCaptionKinds.begin(), SymbolCaptionKinds.end(), kind) != SymbolCaptionKinds.end();
}

}
