// The data codewords of a symbol turned into its text: ASCII first, with latches to the other encodations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace Tamsel::DataMatrix {

// The text of the data codewords as bytes 0..255, FNC1 as GS; nothing for structured append, reader
// programming, macros, invalid codewords or a Base 256 field longer than the data.
std::optional<std::string> Message(std::span<const std::uint8_t> dataWords);

// What the encodation families share while one message is read.
struct MessageCursor {
    std::span<const std::uint8_t> Words;
    // The next codeword to read.
    std::size_t Next = 0;
    std::string Text;
    bool UpperShift = false;

    std::size_t Left() const { return Words.size() - Next; }
    // Adds one character, 128 higher when an Upper Shift is pending (which it then ends).
    void Emit(int character)
    {
        if (UpperShift) {
            character += 128;
            UpperShift = false;
        }
        Text.push_back(static_cast<char>(static_cast<unsigned char>(character)));
    }
};

enum class TripletSet { C40, Text, X12 };

// Each reads its encodation from the cursor until it unlatches or the data ends; ASCII resumes at Next.
void Triplets(MessageCursor& cursor, TripletSet set);
void Edifact(MessageCursor& cursor);
// False when the field's length runs beyond the data.
bool Base256(MessageCursor& cursor);

}
