// The C40, Text and ANSI X12 encodations: three values from each pair of codewords.
#include "DataMatrixMessage.h"

namespace Tamsel::DataMatrix {

namespace {

constexpr char TripletGroupSeparator = 0x1D;

// X12's 40 values: CR, '*', '>', space, digits, capitals.
int X12Character(int value)
{
    static constexpr int Specials[] = {13, 42, 62, 32};
    if (value < 4)
        return Specials[value];
    if (value < 14)
        return value - 4 + '0';
    if (value < 40)
        return value - 14 + 'A';
    // Reached with 40, which the first value of a pair can be: codewords 250 and 1 pack to 64000,
    // and 64000 / 1600 = 40. The caller drops it.
    return -1;
}

// C40 and Text with their shift state, which carries from one pair of codewords to the next.
class ShiftedSets {
public:
    ShiftedSets(MessageCursor& cursor, bool text) : cursor_(cursor), text_(text) {}

    void Value(int value)
    {
        // The shift is cleared before the value is handled, so it covers exactly one value, and
        // Basic can still set a new one.
        const int shift = shift_;
        shift_ = 0;
        switch (shift) {
        case 0:
            Basic(value);
            break;
        case 1:
            cursor_.Emit(value);
            break;
        case 2:
            Shift2(value);
            break;
        default:
            Shift3(value);
            break;
        }
    }

private:
    void Basic(int value)
    {
        // Values 0, 1 and 2 produce no text; they select set 1, 2 or 3 for the next value.
        if (value < 3)
            shift_ = value + 1;
        else if (value == 3)
            cursor_.Emit(' ');
        else if (value < 14)
            cursor_.Emit(value - 4 + '0');
        else if (value < 40)
            cursor_.Emit(value - 14 + (text_ ? 'a' : 'A'));
    }

    void Shift2(int value)
    {
        // Covers the punctuation in three runs, 33 to 47, 58 to 64 and 91 to 95. Value 27 is FNC1,
        // added directly so that a pending Upper Shift is left alone; 30 starts an Upper Shift.
        // Other values are ignored.
        if (value < 15)
            cursor_.Emit(value + 33);
        else if (value < 22)
            cursor_.Emit(value - 15 + 58);
        else if (value < 27)
            cursor_.Emit(value - 22 + 91);
        else if (value == 27)
            cursor_.Text.push_back(TripletGroupSeparator);
        else if (value == 30)
            cursor_.UpperShift = true;
    }

    void Shift3(int value)
    {
        // For C40 this is the lower-case range, so value 1 is 'a'. Text has lower case in its
        // basic set and gets the capitals here, value 1 being 'A'.
        if (!text_)
            cursor_.Emit(value + 96);
        else if (value == 0)
            cursor_.Emit(96);
        else if (value < 27)
            cursor_.Emit(value - 1 + 'A');
        else if (value < 32)
            cursor_.Emit(value - 27 + 123);
    }

    MessageCursor& cursor_;
    bool text_;
    int shift_ = 0;
};

}

void Triplets(MessageCursor& cursor, TripletSet set)
{
    // Created once per call, outside the loop, because a shift may be the last value of one pair
    // and apply to the first value of the next.
    ShiftedSets sets(cursor, set == TripletSet::Text);
    while (cursor.Left() >= 2) {
        // 254 unlatches only where a pair would begin; as the second codeword of a pair it is
        // ordinary data.
        if (cursor.Words[cursor.Next] == 254) {
            ++cursor.Next;
            return;
        }
        // Undoes 1600 a + 40 b + c + 1. Codewords 91 and 11 give 23306, which splits into 14, 22
        // and 26, "AIM" in C40.
        const int packed = 256 * cursor.Words[cursor.Next] + cursor.Words[cursor.Next + 1] - 1;
        cursor.Next += 2;
        for (int value : {packed / 1600, (packed / 40) % 40, packed % 40}) {
            if (set != TripletSet::X12) {
                sets.Value(value);
            } else if (const int character = X12Character(value); character >= 0) {
                cursor.Emit(character);
            }
        }
    }
    // A single codeword left is read as ASCII.
}

}
