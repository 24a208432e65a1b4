// Input of zint 2.16's Code 128 extra escape mode. zint's escapes are read first, passing "\^" and the character after
// it through as they stand; then "\^A", "\^B" and "\^C" choose the code set of what follows, "\^@" gives the choice
// back to the encoder, "\^1" is an FNC1 and "\^^" a literal "\^".
#pragma once

#include <array>
#include <span>

struct zint_symbol;

namespace TamselZint {

struct Code128Text {
    static constexpr int kCapacity = 256; // zint 2.16 refuses longer escaped input
    std::array<unsigned char, kCapacity> bytes{};
    std::array<char, kCapacity> sets{}; // 'A', 'B' or 'C' as chosen, 0 where the encoder chooses
    std::array<bool, kCapacity> fnc1{}; // the byte is a GS standing for an FNC1
    int length = 0;
    bool chosen = false; // some code set or FNC1 was asked for
};

// Reads data into text; a malformed escape, too long or empty input is refused with zint's status and a message.
int ReadCode128Input(zint_symbol& symbol, std::span<const unsigned char> data, Code128Text& text) noexcept;

}
