// The Base 256 encodation: a length field and bytes, every codeword under the 255-state randomiser.
#include "DataMatrixMessage.h"

namespace Tamsel::DataMatrix {

namespace {

// `position` counts the data codewords from 1.
int Unrandomised(int codeword, std::size_t position)
{
    // The pseudo-random value runs from 1 to 255. At position 2 it is 298 % 255 + 1 = 44, so
    // codeword 10 gives 10 - 44 = -34, which the next line wraps to 222.
    const int pseudo = static_cast<int>((149 * position) % 255) + 1;
    return ((codeword - pseudo) % 256 + 256) % 256;
}

int NextUnrandomised(MessageCursor& cursor)
{
    const int value = Unrandomised(cursor.Words[cursor.Next], cursor.Next + 1);
    ++cursor.Next;
    return value;
}

}

bool Base256(MessageCursor& cursor)
{
    if (cursor.Left() == 0)
        return true;
    const int first = NextUnrandomised(cursor);
    std::size_t length = 0;
    // A length of zero means that the bytes run to the end of the data codewords.
    if (first == 0) {
        length = cursor.Left();
    } else if (first < 250) {
        length = static_cast<std::size_t>(first);
    } else {
        if (cursor.Left() == 0)
            return false;
        // Two-codeword lengths start at 250: a first value of 250 and a second of 5 give 255.
        length = static_cast<std::size_t>(250 * (first - 249) + NextUnrandomised(cursor));
    }
    if (length > cursor.Left())
        return false;
    for (std::size_t i = 0; i < length; ++i)
        cursor.Text.push_back(static_cast<char>(static_cast<unsigned char>(NextUnrandomised(cursor))));
    return true;
}

}
