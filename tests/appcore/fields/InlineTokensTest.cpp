// Field tokens in a text edited on the label as single characters: where they lie, the caret and
// selection kept out of them, the keys that take them whole and a token put in.
#include "appcore/fields/InlineTokens.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace InlineTokensTesting {

using Tamsel::ChipKeyName;
using Tamsel::FieldNameSet;
using Tamsel::InlineTokens;
using Tamsel::OutsideDirection;
using Tamsel::TextIndex;
using Tamsel::TextSelection;
using Tamsel::TokenRange;

const FieldNameSet InlineTokenNames = {u"X", u"Цена", u"😀"};

TEST(InlineTokensTest, RangesCoverOnlyNamesOfFields)
{
    struct Case {
        std::u16string text;
        std::vector<TokenRange> ranges;
    };
    const Case cases[] = {
        // 0: one token between letters.
        {u"a{X}b", {{1, 4}}},
        // 1: "a{X" is no name: the inner "{" opens the token.
        {u"{a{X}b", {{2, 5}}},
        // 2: braces around a name that is not a field, and a name in another letter case.
        {u"{Y} {x}", {}},
        // 3: tokens side by side, and a token after a plain pair.
        {u"{X}{X}{Y}{Цена}", {{0, 3}, {3, 6}, {9, 15}}},
        // 4: doubled braces around a token.
        {u"{{X}}", {{1, 4}}},
        // 5: the search goes on after the token's "}", not inside it.
        {u"{X}X}", {{0, 3}}},
        // 6: unclosed, and a closing brace first.
        {u"{X", {}},
        {u"}{X}", {{1, 4}}},
        // 8: a name outside the basic plane counts two units.
        {u"a{😀}", {{1, 5}}},
        {u"", {}},
    };
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(InlineTokens::Ranges(cases[row].text, InlineTokenNames), cases[row].ranges);
    }
}

TEST(InlineTokensTest, OutsideMovesAnIndexInsideATokenToItsBoundary)
{
    struct Case {
        std::u16string text;
        TextIndex index;
        OutsideDirection direction;
        TextIndex moved;
    };
    const Case cases[] = {
        // 0-1: "a{X}b", token [1, 4): one from the start is nearer the start, one from the end the end.
        {u"a{X}b", 2, OutsideDirection::Nearer, 1},
        {u"a{X}b", 3, OutsideDirection::Nearer, 4},
        // 2: "a{Цена}b", token [1, 7): index 4 is 3 from either end, and a tie goes to the start.
        {u"a{Цена}b", 4, OutsideDirection::Nearer, 1},
        {u"a{Цена}b", 5, OutsideDirection::Nearer, 7},
        // 4-5: a direction wins over nearness.
        {u"a{Цена}b", 2, OutsideDirection::TowardEnd, 7},
        {u"a{Цена}b", 6, OutsideDirection::TowardStart, 1},
        // 6-8: on a boundary, outside any token, inside a non-field: unchanged.
        {u"a{X}b", 1, OutsideDirection::TowardEnd, 1},
        {u"a{X}b", 4, OutsideDirection::TowardStart, 4},
        {u"a{Y}b", 2, OutsideDirection::Nearer, 2},
        // 9: between the halves of a surrogate pair in a token.
        {u"{😀}", 2, OutsideDirection::Nearer, 0},
    };
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(InlineTokens::Outside(cases[row].text, InlineTokenNames, cases[row].index, cases[row].direction),
            cases[row].moved);
    }
}

TEST(InlineTokensTest, SnapGrowsSelectionsToWholeTokens)
{
    // "a{X}b{Цена}c": tokens [1, 4) and [5, 11).
    const std::u16string text = u"a{X}b{Цена}c";
    struct Case {
        TextSelection selection;
        std::optional<TextSelection> snapped;
    };
    const Case cases[] = {
        // 0-1: a caret inside a token goes to the nearer boundary.
        {{2, 2}, TextSelection{1, 1}},
        {{9, 9}, TextSelection{11, 11}},
        // 2-3: from inside one token to inside the other, either way, both whole.
        {{2, 7}, TextSelection{1, 11}},
        {{7, 2}, TextSelection{11, 1}},
        // 4: both ends inside one token.
        {{6, 8}, TextSelection{5, 11}},
        {{8, 6}, TextSelection{11, 5}},
        // 6: one end inside, the other outside.
        {{0, 3}, TextSelection{0, 4}},
        // 7-8: clamped to the text, then snapped.
        {{-3, 40}, TextSelection{0, 12}},
        {{-1, 2}, TextSelection{0, 4}},
        // 9-11: nothing moves.
        {{0, 0}, std::nullopt},
        {{4, 5}, std::nullopt},
        {{12, 1}, std::nullopt},
    };
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(InlineTokens::Snap(text, InlineTokenNames, cases[row].selection), cases[row].snapped);
    }
}

TEST(InlineTokensTest, ChipKeysTakeTokensWhole)
{
    struct Case {
        std::u16string text;
        TextSelection selection;
        TextIndex caret;
        ChipKeyName key;
        bool modified;
        // None when the key is left to the field.
        std::optional<TextIndex> newCaret;
        // None when only the caret moves.
        std::optional<std::u16string> newText;
    };
    const Case cases[] = {
        // 0-1: Backspace right after a token and Delete right before one remove it, modifiers or not.
        {u"a{X}b", {4, 4}, 4, ChipKeyName::Backspace, false, 1, u"ab"},
        {u"a{X}b", {1, 1}, 1, ChipKeyName::Delete, true, 1, u"ab"},
        // 2-3: between two tokens each key takes its own side.
        {u"{X}{Цена}", {3, 3}, 3, ChipKeyName::Backspace, false, 0, u"{Цена}"},
        {u"{X}{Цена}", {3, 3}, 3, ChipKeyName::Delete, false, 3, u"{X}"},
        // 4-5: the arrows step over a token.
        {u"a{X}b", {4, 4}, 4, ChipKeyName::Left, false, 1, std::nullopt},
        {u"a{X}b", {1, 1}, 1, ChipKeyName::Right, false, 4, std::nullopt},
        // 6-7: with a modifier the arrows are the field's.
        {u"a{X}b", {4, 4}, 4, ChipKeyName::Left, true, std::nullopt, std::nullopt},
        {u"a{X}b", {1, 1}, 1, ChipKeyName::Right, true, std::nullopt, std::nullopt},
        // 8-10: the wrong side of a token, a selection, a brace pair that is no field.
        {u"a{X}b", {1, 1}, 1, ChipKeyName::Backspace, false, std::nullopt, std::nullopt},
        {u"a{X}b", {4, 5}, 4, ChipKeyName::Backspace, false, std::nullopt, std::nullopt},
        {u"a{Y}b", {4, 4}, 4, ChipKeyName::Backspace, false, std::nullopt, std::nullopt},
        // 11-12: Left away from a token's end, Right from its end.
        {u"a{X}b", {5, 5}, 5, ChipKeyName::Left, false, std::nullopt, std::nullopt},
        {u"a{X}b", {4, 4}, 4, ChipKeyName::Right, false, std::nullopt, std::nullopt},
    };
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        SCOPED_TRACE(row);
        const Case& test = cases[row];
        const auto effect = InlineTokens::ChipKey(
            test.text, InlineTokenNames, test.selection, test.caret, {.Key = test.key, .Modified = test.modified});
        ASSERT_EQ(effect.has_value(), test.newCaret.has_value());
        if (effect) {
            EXPECT_EQ(effect->Caret, *test.newCaret);
            EXPECT_EQ(effect->Text, test.newText);
        }
    }
}

TEST(InlineTokensTest, InsertPutsTheTokenInPlaceOfTheSpanWithTheCaretAfterIt)
{
    struct Case {
        TextSelection replaced;
        std::u16string text;
        TextIndex caret;
    };
    const Case cases[] = {
        // 0-2: at an index, before the text and after it (clamped).
        {{2, 2}, u"ab{X}cd", 5},
        {{-4, -4}, u"{X}abcd", 3},
        {{9, 9}, u"abcd{X}", 7},
        // 3-4: over a selection made either way.
        {{1, 3}, u"a{X}d", 4},
        {{3, 1}, u"a{X}d", 4},
        // 5: a selection reaching past the end.
        {{2, 99}, u"ab{X}", 5},
    };
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        SCOPED_TRACE(row);
        const auto inserted = InlineTokens::Insert(u"abcd", u"{X}", cases[row].replaced);
        EXPECT_EQ(inserted.Text, cases[row].text);
        EXPECT_EQ(inserted.Caret, cases[row].caret);
    }
}

}
