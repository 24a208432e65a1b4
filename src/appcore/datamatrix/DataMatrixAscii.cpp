// The ASCII encodation, the starting mode, with FNC1, ECI, Upper Shift and the latches to the others.
#include "DataMatrixMessage.h"

namespace Tamsel::DataMatrix {

namespace {

constexpr char GroupSeparator = 0x1D;

}

std::optional<std::string> Message(std::span<const std::uint8_t> dataWords)
{
    MessageCursor cursor;
    cursor.Words = dataWords;
    while (cursor.Left() > 0) {
        const std::size_t position = cursor.Next;
        const int word = cursor.Words[cursor.Next++];
        if (word >= 1 && word <= 128) {
            cursor.Emit(word - 1);
        } else if (word == 129) {
            break;
        } else if (word >= 130 && word <= 229) {
            cursor.Text.push_back(static_cast<char>('0' + (word - 130) / 10));
            cursor.Text.push_back(static_cast<char>('0' + (word - 130) % 10));
        } else if (word == 230) {
            Triplets(cursor, TripletSet::C40);
        } else if (word == 231) {
            if (!Base256(cursor))
                return std::nullopt;
        } else if (word == 232) {
            // FNC1 as the very first codeword marks GS1 data and stands for no character.
            if (position != 0)
                cursor.Text.push_back(GroupSeparator);
        } else if (word == 235) {
            cursor.UpperShift = true;
        } else if (word == 238) {
            Triplets(cursor, TripletSet::X12);
        } else if (word == 239) {
            Triplets(cursor, TripletSet::Text);
        } else if (word == 240) {
            Edifact(cursor);
        } else if (word == 241) {
            // Only single-codeword ECIs are known; the data stays bytes, no character set is switched.
            if (cursor.Left() > 0)
                ++cursor.Next;
        } else if (word != 254) {
            // 0, structured append (233), reader programming (234), macros (236, 237) and unassigned values.
            return std::nullopt;
        }
    }
    return std::move(cursor.Text);
}

}
