// Reading, checking and writing GS1 element strings against the supported identifier table.
#pragma once

#include "barcode/Gs1Element.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Orvane::Barcode {

// Every refusal is a Tamsel::TamselError with code BARCODE_ENCODING, the Russian text as
// field and no encoder status. Stateless apart from the read-only table; safe from any thread.
class Gs1ElementStrings {
public:
    enum class Check : std::int32_t {
        None = 0,
        // GS1 modulo-10 check digit in the last position.
        GtinCheckDigit = 1,
        // A YYMMDD date.
        Date = 2,
    };

    // One supported application identifier.
    struct Rule {
        std::string Ai;
        // Russian name used in messages.
        std::string Title;
        // Data must be ASCII digits only.
        bool Numeric = false;
        // Exact data length, 0 when the length varies.
        std::int32_t Fixed = 0;
        // Largest data length, 0 when not limited this way.
        std::int32_t Max = 0;
        // No group separator follows the data in a raw message.
        bool Predefined = false;
        Gs1ElementStrings::Check Check = Gs1ElementStrings::Check::None;
        // At least one of these must be present too; empty: no requirement.
        std::vector<std::string> Requires = {};
        // None of these may be present.
        std::vector<std::string> Excludes = {};

        // "(01) GTIN": how messages name an element.
        std::string Label() const { return "(" + Ai + ") " + Title; }
    };

    static constexpr char GroupSeparator = '\x1D';
    static constexpr std::size_t MaxValueLength = 2048;

    // The supported identifiers, in table order.
    static std::span<const Rule> Rules();
    // The rule of an identifier; one outside the table is refused.
    static const Rule& Known(std::string_view ai);
    // The rule of an identifier, or null when it is outside the table.
    static const Rule* Find(std::string_view ai);

    // Reads the bracketed form "(01)…(21)…" or the raw form (optional "]d2", group separators),
    // and returns the validated elements in written order.
    static std::vector<Gs1Element> Parse(std::string_view value);
    // Input for the barcode library in GS1 mode: "[01]…[21]…".
    static std::string ZintInput(std::string_view value);
    // Human-readable line: "(01) … · (21) …".
    static std::string Readable(std::string_view value);
    // Raw message: identifiers and data, a group separator after every element that is neither
    // last nor of predefined length. The elements must come from Parse.
    static std::string Message(std::span<const Gs1Element> elements);
    // A hint when a raw value looks like it lost the separator after its serial number (21).
    static std::optional<std::string> LostSeparatorHint(std::string_view value);

    static void Validate(std::span<const Gs1Element> elements);
    static bool CheckDigitValid(std::string_view digits);
    static bool DateValid(std::string_view yymmdd);
    // A character of the GS1 character set 82.
    static bool Cset82(char32_t c);
    // The text with every group separator written as "<GS>".
    static std::string Printable(std::string_view text);
};

}
