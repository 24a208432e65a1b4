// Counts, cuts and ordinal order in UTF-16 code units.
#include "core/text/Utf16.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace Utf16 = Orvane::Core::Utf16;

TEST(Utf16, CountsCodeUnits)
{
    EXPECT_EQ(Utf16::Length(""), 0u);
    EXPECT_EQ(Utf16::Length("abc"), 3u);
    EXPECT_EQ(Utf16::Length("Дата"), 4u);
    EXPECT_EQ(Utf16::Length("€"), 1u);
    EXPECT_EQ(Utf16::Length("😀"), 2u);
    EXPECT_EQ(Utf16::Length("a\xff" "b"), 3u); // a malformed byte reads as one replacement character
    EXPECT_EQ(Utf16::Length("\xe2\x82"), 2u);  // a cut-off sequence too, byte by byte
    // Long ASCII runs beside other characters at every offset of an eight-byte step.
    for (std::size_t lead = 0; lead < 9; ++lead) {
        const std::string ascii(lead, 'x');
        EXPECT_EQ(Utf16::Length(ascii + "0123456789abcdefДата" + ascii + "😀" + ascii), 3 * lead + 16 + 4 + 2) << lead;
    }
}

TEST(Utf16, PrefixNeverSplitsACharacter)
{
    EXPECT_EQ(Utf16::Prefix("Дата", 2), "Да");
    EXPECT_EQ(Utf16::Prefix("a😀b", 2), "a");
    EXPECT_EQ(Utf16::Prefix("a😀b", 3), "a😀");
    EXPECT_EQ(Utf16::Prefix("abc", 10), "abc");
    EXPECT_EQ(Utf16::Prefix("abc", 0), "");
}

TEST(Utf16, SuffixNeverSplitsACharacter)
{
    struct Row {
        const char* text;
        std::size_t units;
        const char* suffix;
    };
    const Row rows[] = {
        {"Дата", 2, "та"},
        {"a😀b", 2, "b"}, // the pair would be cut: it goes whole
        {"a😀b", 3, "😀b"},
        {"abc", 10, "abc"},
        {"abc", 0, ""},
        {"\xff" "ab", 2, "ab"}, // a malformed byte counts as one unit, as in Length
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Utf16::Suffix(row.text, row.units), row.suffix);
    }
}

TEST(Utf16, RoundTripsThroughUtf16)
{
    for (const char* text : {"", "abc", "Ёлка", "中文", "a😀b"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Utf16::ToUtf8(Utf16::ToUtf16(text)), text);
    }
    EXPECT_EQ(Utf16::ToUtf16("😀"), std::u16string(u"\xD83D\xDE00"));
    EXPECT_EQ(Utf16::ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(Utf16, ComparesInCodeUnitOrder)
{
    EXPECT_LT(Utf16::CompareOrdinal("a", "b"), 0);
    EXPECT_GT(Utf16::CompareOrdinal("b", "a"), 0);
    EXPECT_EQ(Utf16::CompareOrdinal("ж", "ж"), 0);
    EXPECT_LT(Utf16::CompareOrdinal("ab", "abc"), 0);
    EXPECT_LT(Utf16::CompareOrdinal("Z", "a"), 0);
    // A supplementary character (surrogates from 0xD800) sorts before U+FFFD, unlike in UTF-8 byte order.
    EXPECT_LT(Utf16::CompareOrdinal("😀", "\xEF\xBF\xBD"), 0);
    EXPECT_LT(Utf16::CompareOrdinal("😀", "😁"), 0);
}

}
