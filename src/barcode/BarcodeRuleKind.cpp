// Names of the barcode rule kinds, for display texts.
#include "barcode/BarcodeRuleKind.h"

#include <array>

namespace Tamsel {
namespace {

// Turns a rule value into its name by using the value as an index, so the table must keep the
// order of the enumerators.
constexpr std::array<std::string_view, 31> Names = {"UnsupportedOPC", "EmptyValue", "NumericOnly",
    "Code128CEvenDigits", "Code128ACharacters", "Code128BCharacters", "EncodingUnavailable", "TooLong",
    "BadChecksum", "InvalidValue", "EncoderWarning", "ModuleTooSmall", "ModuleSmall", "RetailMagnification",
    "BarsTooLow", "LeftEdge", "RightEdge", "TopEdge", "BottomEdge", "MissingGS1Identifiers", "SsccLength",
    "PostnetLength", "PlanetLength", "IntelligentMailLength", "JapanPostLength", "PznLength", "IsbnLength",
    "GeometryUnavailable", "Overlap", "Code128Characters", "Gs1SeparatorLost"};

// Checks the count only (30 + 1 = 31); names in the wrong order would still compile.
static_assert(static_cast<std::size_t>(BarcodeRuleKind::Gs1SeparatorLost) + 1 == Names.size());

}

std::string_view BarcodeRuleKindName(BarcodeRuleKind rule) noexcept
{
    // A negative value becomes a huge index here and fails the same bound check as 31.
    const auto index = static_cast<std::size_t>(rule);
    return index < Names.size() ? Names[index] : std::string_view();
}

}
