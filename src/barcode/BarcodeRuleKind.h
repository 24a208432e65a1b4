// The rules of the barcode quality checks, in their fixed order (values 0 to 30).
#pragma once

#include <cstdint>
#include <string_view>

namespace Tamsel {

enum class BarcodeRuleKind : std::int32_t {
    UnsupportedOPC,
    EmptyValue,
    NumericOnly,
    Code128CEvenDigits,
    Code128ACharacters,
    Code128BCharacters,
    EncodingUnavailable,
    TooLong,
    BadChecksum,
    InvalidValue,
    EncoderWarning,
    ModuleTooSmall,
    ModuleSmall,
    RetailMagnification,
    BarsTooLow,
    LeftEdge,
    RightEdge,
    TopEdge,
    BottomEdge,
    MissingGS1Identifiers,
    SsccLength,
    PostnetLength,
    PlanetLength,
    IntelligentMailLength,
    JapanPostLength,
    PznLength,
    IsbnLength,
    GeometryUnavailable,
    Overlap,
    Code128Characters,
    Gs1SeparatorLost,
};

// The rule's name as written above ("BadChecksum"); empty for a value outside the list.
std::string_view BarcodeRuleKindName(BarcodeRuleKind rule) noexcept;

}
