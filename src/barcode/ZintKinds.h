// The barcode kinds the encoder binding knows: symbology, options, checks and rewriting.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace Orvane::Barcode {

// Checks of the value beyond "digits only", each with its own refusal.
enum class ValueCheck {
    NoCheck,
    // No character above U+007F.
    Code128,
    // No character above U+005F.
    Code128A,
    // Only U+0020 to U+007F.
    Code128B,
    // An even number of digits.
    Code128C,
};

enum class ValueRewrite {
    Unchanged,
    // GS1 element strings become the library's GS1 input.
    Gs1Input,
    // Spaces and hyphens removed, upper case.
    Isbn,
    // As Isbn, then the EAN-13 input of the ISSN.
    Issn,
    // The kind's last letter replaces the value.
    FimLetter,
};

// A check digit that zint 2.11 only computes and refuses to be given: a value that carries it
// has it verified here and passed on without it, so the symbol is the same as with a newer zint.
enum class LibraryCheckDigit {
    None,
    // GS1 modulo 10 over the digits before it.
    Gs1Modulo10,
    // Pharmazentralnummer: weights 1 to 7, modulo 11.
    PznModulo11,
};

struct ZintKind {
    std::string_view Name;
    std::int32_t Symbology;
    std::int32_t InputMode;
    std::int32_t Option1;
    std::int32_t Option3;
    // Every character must be an ASCII digit (an empty value passes, it is refused later).
    bool DigitsOnly;
    ValueCheck Check;
    ValueRewrite Rewrite;
    // Digits including the check digit that the kind requires; 0 for any number.
    std::int32_t FullLength;
    LibraryCheckDigit CheckDigitOfLibrary;
    // Length of a value that carries the check digit of CheckDigitOfLibrary.
    std::int32_t LengthWithCheckDigit;
};

// The 36 encodable kinds; "opc" is not among them.
std::span<const ZintKind> ZintKinds();

// Compared exactly and with case; null for a kind not in the table.
const ZintKind* FindZintKind(std::string_view name);

}
