// Regular expressions compiled once, looked for or with every match replaced: Unicode classes, letter case, the
// replacement taken literally, malformed UTF-8 left as it is, and patterns that do not compile.
#include "core/services/TamselError.h"
#include "core/text/TextPattern.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Orvane::Core::LetterCase;
using Orvane::Core::TextPattern;

TEST(TextPattern, ClassesFollowUnicode)
{
    // Cyrillic letters are word characters, Arabic-Indic digits are digits, a no-break space is space.
    EXPECT_EQ(TextPattern(R"(\b\w+\b)", "w").ReplaceAll("Склад №3"), "w №w");
    EXPECT_EQ(TextPattern(R"(\d+)", "n").ReplaceAll("a١٢b"), "anb");
    EXPECT_EQ(TextPattern(R"(\s)", "_").ReplaceAll("a\u00a0b c"), "a_b_c");
}

TEST(TextPattern, ReplacesEveryMatchWithTheTextAsGiven)
{
    EXPECT_EQ(TextPattern("(a)", "$1").ReplaceAll("banana"), "b$1n$1n$1");
    EXPECT_EQ(TextPattern("ab", "…").ReplaceAll("xAbab"), "xAb…");
    EXPECT_EQ(TextPattern("ab", "…", LetterCase::Ignored).ReplaceAll("xAbab"), "x……");
    EXPECT_EQ(TextPattern("x*", "-").ReplaceAll(""), "-");
    // Longer output than input grows the buffer as needed.
    EXPECT_EQ(TextPattern("a", "0123456789").ReplaceAll(std::string(100, 'a')).size(), 1000u);
}

TEST(TextPattern, MalformedUtf8IsNeverMatched)
{
    const std::string text = "ab\xff\xfe" "ab";
    EXPECT_EQ(TextPattern("b", "B").ReplaceAll(text), "aB\xff\xfe" "aB");
}

TEST(TextPattern, FindsAMatchAnywhereInAnyLetterCaseWhenAsked)
{
    const TextPattern words("json|rich|html", "", LetterCase::Ignored);
    struct Row {
        const char* text;
        bool found;
    };
    const Row rows[] = {
        {"RichContent", true}, {"описание JSON", true}, {"xHtMl", true}, {"", false}, {"js on", false},
        {"\xff\xfejson", true}, {"Состав", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(words.Finds(row.text), row.found);
    }
    EXPECT_FALSE(TextPattern("json", "").Finds("JSON"));
}

TEST(TextPattern, APatternThatDoesNotCompileIsACallersFault)
{
    EXPECT_THROW(TextPattern("(unclosed", "x"), Tamsel::InvalidOperationError);
}

}
