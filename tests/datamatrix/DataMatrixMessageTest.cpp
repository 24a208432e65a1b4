// The data codewords of each encodation, its latches and unlatches, and the codewords that refuse a message.
#include "appcore/datamatrix/DataMatrixMessage.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <vector>

namespace {

using Words = std::vector<std::uint8_t>;

// Builds codeword sequences by hand and checks the text that Message makes of them, with no symbol
// or picture involved. The helpers each pack values the way one encodation does, and Append
// strings their results together after a latch codeword. A table of rows then pairs each sequence
// with its text, or with no value where the message must be refused.
Words Append(Words words, std::initializer_list<Words> parts)
{
    for (const Words& part : parts)
        words.insert(words.end(), part.begin(), part.end());
    return words;
}

// Three C40, Text or X12 values in their two codewords.
Words Triple(int a, int b, int c)
{
    // Triple(14, 15, 3) packs to 23004, which gives the codewords 89 and 220. Values run from 0 to
    // 39, so the largest sum is 64000 and the first codeword stays at 250 or below, clear of the
    // unlatch 254.
    const int packed = 1600 * a + 40 * b + c + 1;
    return {static_cast<std::uint8_t>(packed / 256), static_cast<std::uint8_t>(packed % 256)};
}

// Four EDIFACT values in their three codewords.
Words Quad(int a, int b, int c, int d)
{
    // Each value must fit in six bits, or it would spill into its neighbour. Quad(31, 4, 13, 4)
    // gives 0x7C, 0x43, 0x44.
    const int bits = (a << 18) | (b << 12) | (c << 6) | d;
    return {static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits)};
}

// Base 256 values randomised for their 1-based positions from `first` on.
Words Randomised(Words values, int first)
{
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The position counts from the start of the message. After a latch in position 1 the
        // length stands at 2, where 149 * 2 % 255 + 1 = 44 is added, so a length of 3 becomes 47.
        const int position = first + static_cast<int>(i);
        values[i] = static_cast<std::uint8_t>((values[i] + (149 * position) % 255 + 1) % 256);
    }
    return values;
}

// An ASCII codeword is the character's code plus one, so "A" (65) becomes 66. Digits are not
// paired here; the rows write pairs out as 130 plus the pair's value, so 229 is "99".
Words Ascii(const std::string& text)
{
    Words words;
    for (unsigned char c : text)
        words.push_back(static_cast<std::uint8_t>(c + 1));
    return words;
}

struct MessageRow {
    const char* what;
    Words words;
    // No value means the message is refused, which differs from an empty text.
    std::optional<std::string> text;
};

TEST(DataMatrixMessage, EncodationsLatchesAndRefusals)
{
    // 300 bytes are too many for a one-codeword length, so the length takes two: (250 - 249) * 250
    // + 50 = 300.
    const std::string longBytes(300, '\xC8');
    // Literals are split after a hex escape because the escape would otherwise swallow following
    // hex digits, as in "\x1D" "21". In the C40 shifts row a shift carries over between triples:
    // the 1 that ends the first triple applies to the 1 that opens the second, giving the quote
    // mark \x22.
    const MessageRow rows[] = {
        {"ASCII and digit pairs", Append(Ascii("A1"), {{130, 229, 131}}), "A10099" "01"},
        {"pad ends the message", Append(Ascii("AB"), {{129}, Ascii("C")}), "AB"},
        {"leading FNC1 is the GS1 marker", Append({232}, {Ascii("01"), {232}, Ascii("21")}), "01\x1D" "21"},
        {"upper shift", Append({235}, {Ascii("A"), Ascii("A")}), "\xC1" "A"},
        {"single-codeword ECI skipped", Append({241, 27}, {Ascii("Z")}), "Z"},
        {"254 ignored in ASCII", Append({254}, {Ascii("Q")}), "Q"},
        {"structured append", Append({233}, {Ascii("A")}), std::nullopt},
        {"reader programming", {234}, std::nullopt},
        {"macro 05", {236}, std::nullopt},
        {"macro 06", {237}, std::nullopt},
        {"codeword 0", {0}, std::nullopt},
        {"unassigned 242", {242}, std::nullopt},
        {"unassigned 255", {255}, std::nullopt},
        {"C40 with unlatch", Append({230}, {Triple(14, 15, 3), Triple(4, 13, 16), {254}, Ascii("x")}), "AB 09Cx"},
        {"C40 shifts", Append({230}, {Triple(0, 5, 1), Triple(1, 1, 27), Triple(1, 30, 14), Triple(2, 1, 3)}),
            "\x05" "\x22\x1D" "\xC1" "a "},
        {"C40 single codeword left is ASCII", Append({230}, {Triple(14, 14, 14), Ascii("z")}), "AAAz"},
        {"Text sets", Append({239}, {Triple(14, 39, 3), Triple(2, 1, 2), Triple(27, 3, 3)}), "az A{  "},
        {"X12", Append({238}, {Triple(0, 1, 2), Triple(3, 4, 39), {254}, Ascii("x")}), "\r*> 0Zx"},
        // The codewords after an unlatch's bits are read as ASCII: 0x43 is "B", 0x44 is "C".
        {"EDIFACT unlatch in the first value", Append({240}, {Quad(31, 4, 13, 4)}), "BC"},
        {"EDIFACT unlatch in the second value", Append({240}, {Quad(1, 31, 1, 4)}), "AC"},
        {"EDIFACT unlatch in the third value", Append({240}, {Quad(1, 2, 31, 0), Ascii("B")}), "ABB"},
        {"EDIFACT fewer than three left", Append({240}, {Quad(49, 50, 32, 63), Ascii("B")}), "12 ?B"},
        {"Base 256 of three bytes", Append({231}, {Randomised({3, 0, 200, 255}, 2), Ascii("A")}),
            std::string("\x00\xC8\xFF", 3) + "A"},
        {"Base 256 length 0 runs to the end", Append({231}, {Randomised({0, 65, 66}, 2)}), "AB"},
        {"Base 256 longer than the data", Append({231}, {Randomised({5, 65}, 2)}), std::nullopt},
        {"Base 256 two-byte length", Append({231}, {Randomised(Append({250, 50}, {Words(300, 200)}), 2)}), longBytes},
    };
    for (const MessageRow& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Tamsel::DataMatrix::Message(row.words), row.text);
    }
}

}
