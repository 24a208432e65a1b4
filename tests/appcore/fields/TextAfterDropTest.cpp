// Where a dropped field's token goes in a text: one field already shown is replaced, a caption
// keeps its colon and blanks, a text without a colon becomes the token, and two fields refuse.
#include "appcore/fields/TextAfterDrop.h"

#include "appcore/fields/TokenText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TextAfterDropTesting {

using Tamsel::TextAfterDrop;

TEST(TextAfterDropTest, TheTokenReplacesTheOneFieldOrTheCaptionsValue)
{
    const std::vector<std::string> tokens = {"{Цена}", "{Артикул}", "{Цена}"};
    struct Case {
        std::string before;
        std::string after;
        bool several;
    };
    const Case cases[] = {
        // 0: captions.
        {"Цена: 100", "Цена: {Т}", false},
        {"Цена:", "Цена: {Т}", false},
        {"Цена:100 ₽", "Цена: {Т}", false},
        {"Цена:   100", "Цена:   {Т}", false},
        {"Цена:\t100", "Цена:\t{Т}", false},
        {"Цена: \t ", "Цена: \t {Т}", false},
        // 6: only the line of the first colon changes, up to its CR or LF.
        {"Цена: 100\nВес: 5", "Цена: {Т}\nВес: 5", false},
        {"Товар\r\nЦена: 100\r\nВес: 5", "Товар\r\nЦена: {Т}\r\nВес: 5", false},
        {"Цена:\nВес", "Цена: {Т}\nВес", false},
        {"a: b: c", "a: {Т}", false},
        // 10: no colon.
        {"100", "{Т}", false},
        {"", "{Т}", false},
        {"Цена 100\nВес 5", "{Т}", false},
        // 13: one field shown (a repeated token counts once), replaced wherever it stands.
        {"Цена: {Цена}", "Цена: {Т}", false},
        {"{Цена} / {Цена} ₽", "{Т} / {Т} ₽", false},
        {"Цена {Цена}", "Цена {Т}", false},
        // 16: two different fields refuse; letter case makes another name.
        {"{Цена} {Артикул}", "{Цена} {Артикул}", true},
        {"Цена: {цена}", "Цена: {Т}", false},
        // 18: a brace that is no field's token is text like any other.
        {"{Цена: 5}", "{Цена: {Т}", false},
    };
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        SCOPED_TRACE(row);
        const Tamsel::TextDrop dropped = TextAfterDrop(cases[row].before, tokens, "{Т}");
        EXPECT_EQ(dropped.Text, cases[row].after);
        EXPECT_EQ(dropped.Several, cases[row].several);
    }
}

TEST(TextAfterDropTest, SeveralFieldsNamesTheObject)
{
    EXPECT_EQ(Tamsel::SeveralFieldsInText("Подпись"),
        "В «Подпись» несколько полей. Двойной щелчок по тексту — вставьте поле в нужное место.");
}

TEST(TextAfterDropTest, ReplacementNeverFindsItsOwnOutput)
{
    EXPECT_EQ(Tamsel::ReplacedEverywhere("{a}{a}", "{a}", "{a}{a}"), "{a}{a}{a}{a}");
    EXPECT_EQ(Tamsel::ReplacedEverywhere("aaa", "aa", "b"), "ba");
    EXPECT_EQ(Tamsel::ReplacedEverywhere("abc", "", "x"), "abc");
}

}
