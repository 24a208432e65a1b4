// The marking-code rules: every refusal text and edge case of the parser as one table, pack codes,
// the values printing must account for, the order station's group structures, and texts of any bytes.
#include "appcore/codes/HonestCodeRules.h"
#include "barcode/Gs1ElementStrings.h"
#include "core/services/TamselError.h"
#include "core/text/Utf16.h"
#include "support/Failures.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace HonestCodeRulesTests {

using Code = Tamsel::HonestCodeRules::Code;
using Orvane::Barcode::Gs1ElementStrings;
using Parsed = Tamsel::HonestCodeRules::Parsed;
using Tamsel::HonestCodeRules;

const std::string GS = "\x1D";
const std::string Gtin = "04607004650642";
const std::string Serial = "5GjdOJ+X1aDtr";
const std::string Crypto44 = "dGVzdGNyeXB0b3RhaWx0ZXN0Y3J5cHRvdGFpbHRlc3Q=";
const std::string Crypto88 = Crypto44 + Crypto44;
const std::string Head = "01" + Gtin + "21" + Serial + GS;
// Checked by (93), as water is; by (91) and (92), as light industry and shoes are.
const std::string Water = Head + "93Ab1c";
const std::string Light = Head + "91EE06" + GS + "92" + Crypto44;
const std::string Shoes = Head + "91EE06" + GS + "92" + Crypto88;
const std::string Pack = Gtin + "ABC1234" + "xyz-+9=!";

Code UnitCode(const std::string& text, const std::string& serial = Serial)
{
    return Code{text, Gtin, serial};
}

std::string Shown(const std::string& text)
{
    return Gs1ElementStrings::Printable(text);
}

void ExpectOutcome(const Parsed& parsed, const Parsed& expected)
{
    if (expected.Ok()) {
        ASSERT_TRUE(parsed.Ok()) << parsed.Error();
        EXPECT_EQ(Shown(parsed.Value().Text), Shown(expected.Value().Text));
        EXPECT_EQ(parsed.Value(), expected.Value());
    } else {
        ASSERT_FALSE(parsed.Ok()) << Shown(parsed.Value().Text);
        EXPECT_EQ(parsed.Error(), expected.Error());
    }
}

TEST(HonestCodeRules, ParseGivesTheCanonicalCodeOrTheReason)
{
    struct Row {
        const char* name;
        std::string text;
        bool stored;
        Parsed expected;
    };
    const auto refused = Parsed::Refused;
    const std::string weighed = "01" + Gtin + "21" + "Ab-1x5" + GS + "93Ab1c" + GS;
    const std::string priced = Head + "8005000123" + GS;
    const Row rows[] = {
        {"water", Water, false, UnitCode(Water)},
        {"light industry", Light, false, UnitCode(Light)},
        {"]d2 in front", "]d2" + Water, false, UnitCode(Water)},
        {"]d2 and a GS in front", "]d2" + GS + Light, false, UnitCode(Light)},
        {"GS after the fixed-length (01) is dropped",
            "01" + Gtin + GS + "21" + Serial + GS + "91EE06" + GS + "92" + Crypto44, false, UnitCode(Light)},
        {"bracketed", "(01)" + Gtin + "(21)" + Serial + "(91)EE06(92)" + Crypto44, false, UnitCode(Light)},
        {"serial of 6", "01" + Gtin + "21" + "A1b2C3" + GS + "93Ab1c", false,
            UnitCode("01" + Gtin + "21A1b2C3" + GS + "93Ab1c", "A1b2C3")},
        {"serial of 7", "01" + Gtin + "21" + "A1b2C3d" + GS + "93Ab1c", false,
            UnitCode("01" + Gtin + "21A1b2C3d" + GS + "93Ab1c", "A1b2C3d")},
        {"serial of 20", "01" + Gtin + "21" + "A1b2C3d4E5f6G7h8I9j0" + GS + "93Ab1c", false,
            UnitCode("01" + Gtin + "21A1b2C3d4E5f6G7h8I9j0" + GS + "93Ab1c", "A1b2C3d4E5f6G7h8I9j0")},
        {"trailing GS after an 88-character (92)", Shoes + GS, false, UnitCode(Shoes)},
        {"(8005) before (93)", priced + "93Ab1c", false, UnitCode(priced + "93Ab1c")},
        {"(8005) after (93), stored", Water + GS + "8005000123", true, UnitCode(Water + GS + "8005000123")},
        {"(8005) after (93), entering", Water + GS + "8005000123", false,
            refused("Неверный порядок частей кода маркировки")},
        {"(93) then (3103) after a serial of 6", weighed + "3103000500", false,
            UnitCode(weighed + "3103000500", "Ab-1x5")},
        {"(3102), entering", weighed + "3102000500", false, refused("Неверный порядок частей кода маркировки")},
        {"(3102), stored", weighed + "3102000500", true, UnitCode(weighed + "3102000500", "Ab-1x5")},
        {"(3103) after a serial of 13", Water + GS + "3103000500", false,
            refused("Неверный порядок частей кода маркировки")},
        {"(3103) between (21) and (91)", Head + "3103000500" + "91EE06" + GS + "92" + Crypto44, false,
            UnitCode(Head + "3103000500" + "91EE06" + GS + "92" + Crypto44)},
        {"(92) before (91), entering", Head + "92" + Crypto44 + GS + "91EE06", false,
            refused("Неверный порядок частей кода маркировки")},
        {"(92) before (91), stored", Head + "92" + Crypto44 + GS + "91EE06", true,
            UnitCode(Head + "92" + Crypto44 + GS + "91EE06")},
        {"(8005) before (21)", "01" + Gtin + "8005000123" + GS + "21" + Serial + GS + "93Ab1c", false,
            refused("Неверный порядок частей кода маркировки")},

        {"pack", Pack, false, Code{Pack, Gtin, "ABC1234"}},
        {"pack behind ]d2", "]d2" + Pack, false, Code{Pack, Gtin, "ABC1234"}},
        {"29 characters from 01 are a pack", "01046070046509" + std::string("21ABCDEFGHIJKLM"), false,
            Code{"0104607004650921ABCDEFGHIJKLM", "01046070046509", "21ABCDE"}},
        {"29 characters from 01 with (21) after the GTIN", "01" + Gtin + "21ABCDEFGHIJK", false,
            refused("неверная контрольная цифра номера товара")},
        {"pack without 14 digits", "0460700465064A" + std::string("ABC1234xyz-+9=!"), false,
            refused("код пачки должен начинаться с 14 цифр номера товара")},
        {"pack with a wrong check digit", "04607004650643" + std::string("ABC1234xyz-+9=!"), false,
            refused("неверная контрольная цифра номера товара")},
        {"pack with # in its tail", Gtin + "ABC1234xyz-+9=#", false, refused("недопустимый символ в коде пачки")},
        {"pack of 29 characters, Cyrillic in its tail", Gtin + "ABC1234xyz-+9=Ж", false,
            refused("недопустимый символ в коде пачки")},

        {"empty", "", false, refused("пустая строка")},
        {"513 characters", std::string(513, 'A'), false, refused("слишком длинная строка (513 символов)")},
        {"513 Cyrillic letters count as 513", [] {
             std::string text;
             for (int i = 0; i < 513; ++i) {
                 text += "Ж";
             }
             return text;
         }(),
            false, refused("слишком длинная строка (513 символов)")},
        {"257 emoji count as 514 units", [] {
             std::string text;
             for (int i = 0; i < 257; ++i) {
                 text += "😀";
             }
             return text;
         }(),
            false, refused("слишком длинная строка (514 символов)")},
        {"512 characters are judged", std::string(512, 'A'), false, refused("нет разделителя GS между частями кода")},
        {"a space and more after a code", Water + " x", false, refused("лишние символы после кода")},
        {"a tab after a pack", Pack + "\t", false, refused("лишние символы после кода")},
        {"an ideographic space after a code", Light + "\u3000", false, refused("лишние символы после кода")},
        {"a leading space", " " + Water, false, refused("пробел внутри кода")},
        {"a no-break space inside", "01" + Gtin + "21" + "5Gjd\u00A0OJ+X1aDt" + GS + "93Ab1c", false,
            refused("пробел внутри кода")},
        {"a space after what is no code", "0104607004650642 x", false, refused("пробел внутри кода")},
        {"trailing GS after a 44-character (92)", Light + GS, false, refused("Лишний разделитель GS в конце кода")},
        {"trailing GS after (93)", Water + GS, false, refused("Лишний разделитель GS в конце кода")},
        {"trailing GS, 88-character (92), serial of 7",
            "01" + Gtin + "21A1b2C3d" + GS + "91EE06" + GS + "92" + Crypto88 + GS, false,
            refused("Лишний разделитель GS в конце кода")},
        {"no GS at all", "01" + Gtin + "21" + Serial + "91EE06" + "92" + Crypto44, false,
            refused("нет разделителя GS между частями кода")},
        {"short and refused by the parser", "0104607004650643", false, refused("слишком короткий код (16 символов)")},
        {"]d2 alone", "]d2", false, refused("слишком короткий код (0 символов)")},
        {"the parser's own text", "01" + std::string("04607004650643") + "21" + Serial + GS + "93Ab1c", false,
            refused("(01) GTIN: неверная контрольная цифра")},
        {"a NUL inside", "01" + Gtin + "21" + "5Gjd" + std::string(1, '\0') + "OJ+X1aDt" + GS + "93Ab1c", false,
            refused("(21) серийный номер: недопустимый символ «U+0000»")},
        {"invalid UTF-8 inside", "01" + Gtin + "21" + "5Gjd\xFFOJ+X1aDt" + GS + "93Ab1c", false,
            refused("(21) серийный номер: недопустимый символ «\uFFFD»")},
        {"(21) first", "21" + Serial + GS + "01" + Gtin + "93Ab1c", false,
            refused("код должен начинаться с номера товара (01)")},
        {"no serial", "01" + Gtin + "93Ab1c", false, refused("нет серийного номера (21)")},
        {"lost GS before (93)", "01" + Gtin + "21" + Serial + "93Ab1c", false,
            refused("потерян разделитель GS после серийного номера: (21) 5GjdOJ+X1aDtr и (93) Ab1c")},
        {"lost GS before (91)", "01" + Gtin + "21" + Serial + "91EE06" + GS + "92" + Crypto44, false,
            refused("потерян разделитель GS после серийного номера: (21) 5GjdOJ+X1aDtr и (91) EE06")},
        {"lost GS, stored", "01" + Gtin + "21" + Serial + "93Ab1c", true,
            refused("потерян разделитель GS после серийного номера: (21) 5GjdOJ+X1aDtr и (93) Ab1c")},
        {"serial of 8", "01" + Gtin + "21A1b2C3d4" + GS + "93Ab1c", false,
            refused("серийный номер из 8 символов не подходит ни одной товарной группе")},
        {"serial of 19 without a swallowed part", "01" + Gtin + "21" + Serial + "94Ab1c" + GS + "93Ab1c", false,
            refused("серийный номер из 19 символов не подходит ни одной товарной группе")},
        {"an extra (10)", Head + "10LOT1" + GS + "93Ab1c", false, refused("лишняя часть (10) в коде маркировки")},
        {"an extra (17) even stored", "01" + Gtin + "17261231" + "21" + Serial + GS + "93Ab1c", true,
            refused("лишняя часть (17) в коде маркировки")},
        {"no check part", "01" + Gtin + "21" + Serial, false,
            refused("нет проверочной части: нужна (93) или (91) вместе с (92)")},
        {"(91) without (92)", Head + "91EE06", false,
            refused("нет проверочной части: нужна (93) или (91) вместе с (92)")},
        {"(91) of 5", Head + "91EE061" + GS + "92" + Crypto44, false,
            refused("часть (91) должна быть из 4 символов, сейчас 5")},
        {"(92) of 43", Head + "91EE06" + GS + "92" + Crypto44.substr(1), false,
            refused("часть (92) должна быть из 44 или 88 символов, сейчас 43")},
        {"(93) and (91)/(92)", Water + GS + "91EE06" + GS + "92" + Crypto44, true,
            refused("в коде сразу две проверочные части: (93) и (91)/(92)")},
        {"(93) of 3", Head + "93Ab1", false, refused("проверочная часть (93) должна быть из 4 символов, сейчас 3")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ExpectOutcome(HonestCodeRules::Parse(row.text, row.stored), row.expected);
    }
}

TEST(HonestCodeRules, AParsedCodeIsItsOwnCanonicalFormAndKeyedByGtinAndSerial)
{
    const Parsed parsed = HonestCodeRules::Parse("]d2" + Shoes + GS, false);
    ASSERT_TRUE(parsed.Ok());
    EXPECT_EQ(parsed.Value().Key(), Gtin + "/" + Serial);
    EXPECT_EQ(HonestCodeRules::Parse(parsed.Value().Text, false).Value(), parsed.Value());
    // The check part is no part of the identity.
    EXPECT_EQ(HonestCodeRules::Parse(Water, false).Value().Key(), parsed.Value().Key());
    EXPECT_EQ(HonestCodeRules::Parse(Pack, false).Value().Key(), Gtin + "/ABC1234");
}

TEST(HonestCodeRules, APackIsTwentyNineCharactersWithoutGs)
{
    EXPECT_TRUE(HonestCodeRules::IsPack(Pack));
    EXPECT_TRUE(HonestCodeRules::IsPack(std::string(28, 'a') + "Ж"));
    EXPECT_FALSE(HonestCodeRules::IsPack(Pack.substr(1)));
    EXPECT_FALSE(HonestCodeRules::IsPack(Pack + "1"));
    EXPECT_FALSE(HonestCodeRules::IsPack(Pack.substr(0, 28) + GS));
    EXPECT_FALSE(HonestCodeRules::IsPack(Water));
}

TEST(HonestCodeRules, OutputCodeAccountsForMarkingCodesAndRefusesBrokenOnes)
{
    struct Row {
        const char* name;
        std::string text;
        std::optional<Code> code;
        // The refusal raised for a broken marking code.
        std::string broken;
    };
    const Row rows[] = {
        {"a word", "Привет", std::nullopt, ""},
        {"an EAN", "4607004650642", std::nullopt, ""},
        {"GTIN and serial without a check part", "01" + Gtin + "21" + Serial, std::nullopt, ""},
        {"a pack with a wrong check digit", "04607004650643ABC1234xyz-+9=!", std::nullopt, ""},
        {"a marking code", "]d2" + Water, UnitCode(Water), ""},
        {"a pack", Pack, Code{Pack, Gtin, "ABC1234"}, ""},
        {"(93) of 3", "01" + Gtin + "21" + Serial + GS + "93Ab1", std::nullopt,
            "проверочная часть (93) должна быть из 4 символов, сейчас 3"},
        {"]d2 and (93) of 3", "]d2" + Head + "93Ab1", std::nullopt,
            "проверочная часть (93) должна быть из 4 символов, сейчас 3"},
        {"order refused", Water + GS + "8005000123", std::nullopt, "Неверный порядок частей кода маркировки"},
        {"the parser fails, GS and 92 inside", Head + "91EE06" + GS + "92" + Crypto44 + "Ж", std::nullopt,
            "(92) служебные данные (92): недопустимый символ «Ж»"},
        {"a space after the code", Water + " 1", std::nullopt, "лишние символы после кода"},
        {"a line of ten megabytes", Head + "93Ab1c" + std::string(10 << 20, 'x'), std::nullopt,
            "слишком длинная строка (" + std::to_string(Water.size() + (10 << 20)) + " символов)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.broken.empty()) {
            EXPECT_EQ(HonestCodeRules::OutputCode(row.text), row.code);
        } else {
            EXPECT_EQ(TestSupport::MessageOf<Tamsel::InvalidDataError>([&] { HonestCodeRules::OutputCode(row.text); }),
                row.broken);
        }
    }
}

TEST(HonestCodeRules, OrderProblemHoldsEachGroupToItsStructure)
{
    const auto code = [](const std::string& text) { return HonestCodeRules::Parse(text, true).Value(); };
    const std::string wrongStructure = "Структура кода не соответствует товарной группе заказа";
    const std::string wrongGtin = "GTIN кода отличается от товара заказа";
    struct Row {
        const char* name;
        Code code;
        const char* group;
        std::optional<std::string> problem;
    };
    const Row rows[] = {
        {"water", code(Water), "water", std::nullopt},
        {"water with (8005)", code(Head + "8005000123" + GS + "93Ab1c"), "water", wrongStructure},
        {"water with a serial of 7", code("01" + Gtin + "21A1b2C3d" + GS + "93Ab1c"), "water", wrongStructure},
        {"water code for shoes", code(Water), "shoes", wrongStructure},
        {"shoes", code(Shoes), "shoes", std::nullopt},
        {"shoes with a 44-character (92)", code(Light), "shoes", wrongStructure},
        {"light industry", code(Light), "lp", std::nullopt},
        {"light industry with an 88-character (92)", code(Shoes), "lp", wrongStructure},
        {"light industry with (92) first", code(Head + "92" + Crypto44 + GS + "91EE06"), "lp", wrongStructure},
        {"another group takes any unit code", code(Head + "8005000123" + GS + "93Ab1c"), "milk", std::nullopt},
        {"a pack for another group", code(Pack), "milk", wrongStructure},
        {"a pack for water", code(Pack), "water", wrongStructure},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(HonestCodeRules::OrderProblem(row.code, Gtin, row.group), row.problem);
    }
    EXPECT_EQ(HonestCodeRules::OrderProblem(code(Water), "04600000000008", "water"), wrongGtin);
    EXPECT_EQ(HonestCodeRules::OrderProblem(code(Pack), "04600000000008", "lp"), wrongGtin);
    // A text the parser refuses is no code of Parse's; it reaches the caller as the parser's failure.
    EXPECT_EQ(TestSupport::CodeOf([&] { HonestCodeRules::OrderProblem(Code{"junk", Gtin, Serial}, Gtin, "milk"); }),
        "BARCODE_ENCODING");
}

// Codes damaged byte by byte, as broken files and scanners give them: each comes back as a code that
// is its own canonical form, or as a reason; printing raises nothing but the broken-code refusal.
TEST(HonestCodeRules, TextsOfAnyBytesGiveACodeOrAReason)
{
    std::mt19937 random(81);
    const std::string seeds[] = {Water, Light, Shoes + GS, Pack, "]d2" + Water, Water + GS + "3103000500"};
    const char specials[] = {'\0', '\x1D', ' ', '\xFF', '\xC3', '\x80', '9', '(', '\t'};
    for (int round = 0; round < 20000; ++round) {
        std::string text = seeds[random() % std::size(seeds)];
        for (unsigned edits = 1 + random() % 3; edits > 0; --edits) {
            const std::size_t at = random() % (text.size() + 1);
            const char byte = random() % 2 ? specials[random() % std::size(specials)] : static_cast<char>(random());
            switch (random() % 3) {
            case 0:
                text.insert(at, 1, byte);
                break;
            case 1:
                if (at < text.size()) {
                    text.erase(at, 1);
                }
                break;
            default:
                if (at < text.size()) {
                    text[at] = byte;
                }
                break;
            }
        }
        SCOPED_TRACE(Shown(text));
        for (const bool stored : {false, true}) {
            const Parsed parsed = HonestCodeRules::Parse(text, stored);
            if (!parsed.Ok()) {
                ASSERT_FALSE(parsed.Error().empty());
                // Shown to the user as it is: whole characters only.
                ASSERT_EQ(Orvane::Core::Utf16::ToUtf8(Orvane::Core::Utf16::ToUtf16(parsed.Error())), parsed.Error());
                continue;
            }
            const Code& code = parsed.Value();
            ASSERT_FALSE(code.Gtin.empty());
            ASSERT_FALSE(code.Serial.empty());
            ASSERT_EQ(HonestCodeRules::Parse(code.Text, stored).Value(), code);
        }
        try {
            HonestCodeRules::OutputCode(text);
        } catch (const Tamsel::InvalidDataError& broken) {
            ASSERT_EQ(broken.what(), HonestCodeRules::Parse(text, false).Error());
        }
    }
}

}
