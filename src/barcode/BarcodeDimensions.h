// Per-kind constants of barcode layout: the retail kinds' reference size and which kinds caption from the symbol.
#pragma once

#include <string_view>

namespace Orvane::Barcode {

class BarcodeDimensions {
public:
    // Module of a retail symbol at magnification 1 (100 %), in millimetres.
    static constexpr double ReferenceModuleMM = 0.33;
    // Smallest band under the bars of a retail symbol at 100 %: five reference modules.
    static constexpr double RetailCaptionBandMM = 1.65;

    // "ean13" for "isbn" and "issn", which are laid out as EAN-13; any other kind unchanged.
    static std::string_view RetailBase(std::string_view kind);

    // Bar height of the symbol at 100 % in millimetres; 0 for the kinds that are not retail.
    static double RetailHeight(std::string_view kind);

    // True for the kinds whose caption is the encoder's human-readable text, not the entered value.
    static bool CaptionFromSymbol(std::string_view kind);
};

}
