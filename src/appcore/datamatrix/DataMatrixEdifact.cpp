// The EDIFACT encodation: four 6-bit values from each three codewords.
#include "DataMatrixMessage.h"

namespace Tamsel::DataMatrix {

void Edifact(MessageCursor& cursor)
{
    while (cursor.Left() >= 3) {
        const std::size_t start = cursor.Next;
        const int bits = (cursor.Words[start] << 16) | (cursor.Words[start + 1] << 8) | cursor.Words[start + 2];
        cursor.Next += 3;
        for (int i = 0; i < 4; ++i) {
            const int value = (bits >> (18 - 6 * i)) & 0x3F;
            if (value == 31) {
                // ASCII resumes at the first whole codeword after the unlatch's bits.
                if (i < 2)
                    cursor.Next = start + static_cast<std::size_t>(i) + 1;
                return;
            }
            cursor.Emit(value >= 32 ? value : value + 64);
        }
    }
}

}
