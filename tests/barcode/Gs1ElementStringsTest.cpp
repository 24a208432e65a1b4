// Reading, checking and writing GS1 element strings.
#include "barcode/Gs1ElementStrings.h"

#include "core/services/TamselError.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Orvane::Barcode::Gs1Element;
using Orvane::Barcode::Gs1ElementStrings;

// The group separator, one control byte. In raw strings it ends an element whose length the reader
// cannot know in advance.
const std::string GS = "\x1D";
// Fourteen digits with a correct check digit: weighted 3 and 1 in turn, 4 * 1 + 6 * 3 = 22, and 8
// brings that to 30. Tests that change the last digit rely on this.
const std::string Gtin = "04600000000008";

// The refusal text of `call`, after checking that it is a BARCODE_ENCODING failure without status.
std::string RefusalOf(const std::function<void()>& call)
{
    // Only TamselError is caught. Another exception type leaves the helper and makes the calling
    // test fail by itself.
    try {
        call();
    } catch (const Tamsel::TamselError& error) {
        EXPECT_EQ(error.Code(), "BARCODE_ENCODING");
        EXPECT_FALSE(error.EncoderStatus().has_value());
        // For BARCODE_ENCODING the message shown to the user travels in Field().
        return error.Field();
    }
    ADD_FAILURE() << "no refusal";
    // An empty string equals none of the expected texts, so the caller's comparison fails too and
    // shows which text was wanted.
    return {};
}

std::string ParseRefusal(const std::string& value)
{
    return RefusalOf([&] { Gs1ElementStrings::Parse(value); });
}

// One element of fixed length followed by two of variable length, so the raw form needs one
// separator, between (21) and (93). The definition must stay below Gtin: objects in one file are
// initialised in order, and above it Gtin would be read before it is constructed.
const std::vector<Gs1Element> SampleElements{{"01", Gtin}, {"21", "ABC123"}, {"93", "Ab1c"}};

TEST(Gs1ElementStrings, BracketedFormParsesAndWritesAllThreeForms)
{
    const std::string value = "(01)" + Gtin + "(21)ABC123(93)Ab1c";
    EXPECT_EQ(Gs1ElementStrings::Parse(value), SampleElements);
    // The encoder's form has square brackets and no separators; the brackets already mark where
    // each element starts.
    EXPECT_EQ(Gs1ElementStrings::ZintInput(value), "[01]" + Gtin + "[21]ABC123[93]Ab1c");
    EXPECT_EQ(Gs1ElementStrings::Readable(value), "(01) " + Gtin + " · (21) ABC123 · (93) Ab1c");
    // No separator follows the GTIN, whose length is predefined, and none follows (93), which is
    // last.
    EXPECT_EQ(Gs1ElementStrings::Message(SampleElements), "01" + Gtin + "21ABC123" + GS + "93Ab1c");
}

TEST(Gs1ElementStrings, RawFormsReadLikeTheBracketedForm)
{
    const std::string raw = "01" + Gtin + "21ABC123" + GS + "93Ab1c";
    // The forms differ in what surrounds the same elements: the symbology identifier "]d2" with or
    // without a separator behind it, a bare leading separator, and an extra separator after the
    // fixed-length GTIN. None of these may show up in the parsed data.
    for (const std::string& value : {raw, "]d2" + GS + raw, "]d2" + raw, GS + raw, "01" + Gtin + GS + "21ABC123" + GS + "93Ab1c"}) {
        SCOPED_TRACE(Gs1ElementStrings::Printable(value));
        EXPECT_EQ(Gs1ElementStrings::Parse(value), SampleElements);
        // A separator somewhere in the data already rules out the hint, as the cases of the next
        // test show.
        EXPECT_EQ(Gs1ElementStrings::LostSeparatorHint(value), std::nullopt);
    }
    // A separator after data of fixed length is optional, even at the very end.
    EXPECT_EQ(Gs1ElementStrings::Parse("01" + Gtin + GS), (std::vector<Gs1Element>{{"01", Gtin}}));
}

// Parsing cannot detect this loss, because the merged serial number is valid in itself. The hint
// is therefore a separate guess next to a successful parse, not a refusal.
TEST(Gs1ElementStrings, LostSeparatorAfterSerialNumber)
{
    // The (21) data swallows the (93) element and still fits its 20 characters.
    const std::string lost = "01" + Gtin + "21ABC12393Ab1c";
    // The merged data "ABC12393Ab1c" has 12 characters, all allowed in (21), so two elements come
    // back instead of three.
    EXPECT_EQ(Gs1ElementStrings::Parse(lost), (std::vector<Gs1Element>{{"01", Gtin}, {"21", "ABC12393Ab1c"}}));
    EXPECT_EQ(Gs1ElementStrings::LostSeparatorHint(lost),
              "Возможно, потерян разделитель GS после (21). Вставьте код заново из файла или со сканера");
    // (91) as well, and a serial of one character before the swallowed key is enough.
    for (const std::string& value : {"01" + Gtin + "21ABC12391Ab1c", "01" + Gtin + "21X93Ab1c"}) {
        // The expected value is the hint for `lost`, whose exact text was checked just above.
        EXPECT_EQ(Gs1ElementStrings::LostSeparatorHint(value), Gs1ElementStrings::LostSeparatorHint(lost)) << value;
    }

    // At 20 characters it still fits; beyond, the swallowed element is refused.
    EXPECT_TRUE(Gs1ElementStrings::LostSeparatorHint("01" + Gtin + "21ABC12345678901" + "93Ab1c").has_value());
    // 15 characters of serial plus the 6 of "93Ab1c" make 21, one more than (21) allows; the line
    // before has 14 + 6 = 20.
    EXPECT_EQ(ParseRefusal("01" + Gtin + "21ABC123456789012" + "93Ab1c"),
              "(21) серийный номер: не больше 20 символов, сейчас 21");

    // No hint: bracketed form, a separator present, no (21), or a serial that does not look cut.
    for (const std::string& value : {"(01)" + Gtin + "(21)ABC12393Ab1c", "01" + Gtin + GS + "21ABC12393Ab1c",
                                     "01" + Gtin + "10ABC12393Ab1c", "01" + Gtin + "21ABC12392Ab1c",
                                     "01" + Gtin + "2193Ab1c", "01" + Gtin + "21X93Ab1cd"}) {
        SCOPED_TRACE(Gs1ElementStrings::Printable(value));
        // What looks cut is (91) or (93) with exactly four characters at the end and at least one
        // character of serial before it. "12392Ab1c" has the wrong key, "2193Ab1c" leaves the
        // serial empty, and "X93Ab1cd" has five characters after the key.
        EXPECT_EQ(Gs1ElementStrings::LostSeparatorHint(value), std::nullopt);
    }
    // Empty content is an error here just as in Parse, not an absent hint.
    EXPECT_EQ(RefusalOf([] { Gs1ElementStrings::LostSeparatorHint("]d2"); }), "Пустое содержимое");
}

struct ElementRefusal {
    std::string value;
    std::string text;
};

TEST(Gs1ElementStrings, RefusesWithExactTexts)
{
    // Starts with a valid (01), so a refusal of the date appended to it can be due to the date
    // alone.
    const std::string seventeen = "(01)" + Gtin + "(17)";
    // Texts are compared whole because users see them. Positions count from 1 after the prefix is
    // removed: in "01" + Gtin + "0A" sixteen characters precede the fault, giving 17. With two
    // separators behind "]d2" the first is dropped and the second stands at position 1. The quoted
    // excerpt has at most four characters: "9912" from "99123", but just "9" when nothing follows
    // it.
    const std::vector<ElementRefusal> cases{
        // Whole value and form.
        {"", "Пустое содержимое"},
        {"]d2", "Пустое содержимое"},
        {"]d2" + GS, "Пустое содержимое"},
        {GS, "Пустое содержимое"},
        {"(01" + Gtin, "Не закрыта скобка идентификатора GS1"},
        {"(1)23", "Идентификатор GS1 должен состоять из 2–4 цифр: (1)"},
        {"(0A)23", "Идентификатор GS1 должен состоять из 2–4 цифр: (0A)"},
        {"(31000)123456", "Идентификатор GS1 должен состоять из 2–4 цифр: (31000)"},
        {"()", "Идентификатор GS1 должен состоять из 2–4 цифр: ()"},
        {"(99)123", "Идентификатор GS1 (99) не поддерживается"},
        {"(01)" + Gtin + "(21)AB)C",
         "Скобки внутри данных (21) нельзя отличить от идентификаторов. Вставьте код целиком из сканера или файла"},
        {"99123", "Идентификатор GS1, начинающийся с «9912», не поддерживается"},
        {"01" + Gtin + "9", "Идентификатор GS1, начинающийся с «9», не поддерживается"},
        {"01" + Gtin + "0A", "В позиции 17 ожидался идентификатор GS1, найдено «0A»"},
        {"]d2" + GS + GS + "01" + Gtin, "В позиции 1 ожидался идентификатор GS1, найдено «<GS>010»"},
        {"0104600", "(01) GTIN: нужно ровно 14 символов"},
        {"01" + Gtin + "21ABC" + GS, "Лишний разделитель GS в конце кода"},
        {"01" + Gtin + "21" + GS, "Лишний разделитель GS в конце кода"},
        // Elements.
        {"(01)04600000000009", "(01) GTIN: неверная контрольная цифра"},
        {"(00)346000000000000008", "(00) SSCC: неверная контрольная цифра"},
        {"(01)046", "(01) GTIN: нужно ровно 14 цифр, сейчас 3"},
        {"(01)" + Gtin + "0", "(01) GTIN: нужно ровно 14 цифр, сейчас 15"},
        {"(01)", "(01) GTIN: нет данных"},
        {"(01)" + Gtin + "(21)", "(21) серийный номер: нет данных"},
        {"(01)" + Gtin + "(01)" + Gtin, "(01) GTIN: идентификатор повторяется"},
        {"(01)0460000000000A", "(01) GTIN: допустимы только цифры"},
        {"(01)" + Gtin + "(30)12a", "(30) количество: допустимы только цифры"},
        {"(01)" + Gtin + "(30)123456789", "(30) количество: не больше 8 символов, сейчас 9"},
        {"(01)" + Gtin + "(10)ABCDEFGHIJKLMNOPQRSTU", "(10) партия: не больше 20 символов, сейчас 21"},
        {"(91)" + std::string(91, 'x'), "(91) служебные данные (91): не больше 90 символов, сейчас 91"},
        {"(01)" + Gtin + "(21)AB#1", "(21) серийный номер: недопустимый символ «#»"},
        {"(01)" + Gtin + "(21)AB\t1", "(21) серийный номер: недопустимый символ «U+0009»"},
        {"(01)" + Gtin + "(21)AB" + GS + "1", "(21) серийный номер: недопустимый символ «<GS>»"},
        {"(01)" + Gtin + "(21)AB\x7F", "(21) серийный номер: недопустимый символ «U+007F»"},
        {"(01)" + Gtin + "(21)AB\u0085", "(21) серийный номер: недопустимый символ «U+0085»"},
        {"(01)" + Gtin + "(21)AB 1", "(21) серийный номер: недопустимый символ « »"},
        {"(01)" + Gtin + "(21)ABж", "(21) серийный номер: недопустимый символ «ж»"},
        {"(01)" + Gtin + "(21)AB\U0001F600", "(21) серийный номер: недопустимый символ «\U0001F600»"},
        {seventeen + "250231", "(17) срок годности: неверная дата ГГММДД «250231»"},
        {seventeen + "250229", "(17) срок годности: неверная дата ГГММДД «250229»"},
        {seventeen + "251301", "(17) срок годности: неверная дата ГГММДД «251301»"},
        {"(01)" + Gtin + "(3102)001500(3103)000150", "Масса нетто (310n) указана больше одного раза"},
        // Combinations.
        {"(10)ABC", "(10) партия: нужен также (01)"},
        {"(30)12", "(30) количество: нужен также (00) или (01)"},
        {"(91)abc(3100)001500", "(3100) масса нетто, кг: нужен также (01)"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The index finds the row when several values begin alike; Printable keeps control
        // separators visible in the output.
        SCOPED_TRACE("case " + std::to_string(i) + ": " + Gs1ElementStrings::Printable(cases[i].value));
        EXPECT_EQ(ParseRefusal(cases[i].value), cases[i].text);
    }
}

TEST(Gs1ElementStrings, AcceptsTheTableAtItsLimits)
{
    // Values right at a limit: day 00 and 29 February 2024, 8 digits in (30), 20 characters in
    // (10), 30 in (240), 90 in (91). (30) passes with (00) in place of (01), and (91) stands
    // without a GTIN. In the raw row (3102) runs straight into (8005), while (8005) itself is
    // closed by a separator.
    const std::vector<std::string> accepted{
        "(01)" + Gtin + "(17)250200",
        "(01)" + Gtin + "(17)240229",
        "(01)" + Gtin + "(11)001231(13)991130(15)250101(16)250430",
        "(00)346000000000000009(30)12345678",
        "(01)" + Gtin + "(10)ABCDEFGHIJKLMNOPQRST",
        "(01)" + Gtin + "(21)!\"%&'*+,-./:;<=>?_az",
        "(01)" + Gtin + "(240)" + std::string(30, 'Z') + "(3105)000001(8005)000250",
        "(91)" + std::string(90, '9') + "(92)x(93)y",
        "01" + Gtin + "3102001500" + "8005000250" + GS + "10LOT" + GS + "21SN",
    };
    for (const std::string& value : accepted) {
        SCOPED_TRACE(Gs1ElementStrings::Printable(value));
        // Checks acceptance only; which elements come back is covered by the tests above.
        EXPECT_NO_THROW(Gs1ElementStrings::Parse(value));
    }
}

TEST(Gs1ElementStrings, ValueLimitCountsUtf16Units)
{
    // 4 + 2045 = 2049 units. The data also breaks the 90 character limit of (91), so this text
    // shows that the limit on the whole value is checked first.
    EXPECT_EQ(ParseRefusal("(91)" + std::string(2045, 'a')), "Содержимое GS1 длиннее 2048 символов");
    // 2048 units but twice as many bytes: past the value limit, refused only by the element's own limit.
    std::string cyrillic = "(91)";
    // 4 + 2044 units make exactly 2048, in 4 + 4088 = 4092 bytes of UTF-8. Counting bytes would
    // give the other message.
    for (int i = 0; i < 2044; ++i) {
        cyrillic += "ж";
    }
    EXPECT_EQ(ParseRefusal(cyrillic), "(91) служебные данные (91): не больше 90 символов, сейчас 2044");
}

TEST(Gs1ElementStrings, MessageSeparatesOnlyVariableLengthElementsThatAreNotLast)
{
    const std::vector<Gs1Element> elements{{"01", Gtin}, {"17", "250200"}, {"10", "LOT"}, {"21", "SN"}};
    // (01) and (17) are predefined and need no separator, (10) gets one because (21) follows, and
    // (21) ends the message without one.
    EXPECT_EQ(Gs1ElementStrings::Message(elements), "01" + Gtin + "17250200" + "10LOT" + GS + "21SN");
    // (8005) has a fixed length but is not predefined.
    EXPECT_EQ(Gs1ElementStrings::Message(std::vector<Gs1Element>{{"01", Gtin}, {"8005", "000250"}, {"21", "SN"}}),
              "01" + Gtin + "8005000250" + GS + "21SN");
    EXPECT_EQ(Gs1ElementStrings::Message(std::vector<Gs1Element>{{"01", Gtin}, {"21", "SN"}, {"8005", "000250"}}),
              "01" + Gtin + "21SN" + GS + "8005000250");
    // The message reads back to the same elements.
    EXPECT_EQ(Gs1ElementStrings::Parse(Gs1ElementStrings::Message(elements)), elements);
    // Message looks up the rule of each identifier to decide on separators, so an unknown one is
    // refused instead of being written out.
    EXPECT_EQ(RefusalOf([] { Gs1ElementStrings::Message(std::vector<Gs1Element>{{"99", "1"}}); }),
              "Идентификатор GS1 (99) не поддерживается");
}

TEST(Gs1ElementStrings, ValidateListsDirectly)
{
    EXPECT_EQ(RefusalOf([] { Gs1ElementStrings::Validate({}); }), "Пустое содержимое");
    // Identifiers are checked before anything else of the element.
    EXPECT_EQ(RefusalOf([] { Gs1ElementStrings::Validate(std::vector<Gs1Element>{{"01", Gtin}, {"7003", ""}}); }),
              "Идентификатор GS1 (7003) не поддерживается");
    // Elements are checked in written order, before combinations.
    EXPECT_EQ(RefusalOf([] { Gs1ElementStrings::Validate(std::vector<Gs1Element>{{"10", "A B"}, {"17", "251399"}}); }),
              "(10) партия: недопустимый символ « »");
}

TEST(Gs1ElementStrings, CheckDigit)
{
    // Lengths 14, 13, 12, 8 and 18 share one calculation because the weights 3 and 1 alternate
    // from the right. For 96385074 the sum is 27 + 6 + 9 + 8 + 15 + 0 + 21 = 86, and 4 completes
    // it to 90. A lone "0" completes a sum of 0.
    for (const char* valid : {"04600000000008", "4006381333931", "036000291452", "96385074", "346000000000000009", "0"}) {
        EXPECT_TRUE(Gs1ElementStrings::CheckDigitValid(valid)) << valid;
    }
    // Empty text, letters and spaces give false, not an exception, so callers need not check for
    // digits first.
    for (const char* invalid : {"4006381333932", "036000291453", "96385075", "", "12a4", "40063813339 1"}) {
        EXPECT_FALSE(Gs1ElementStrings::CheckDigitValid(invalid)) << invalid;
    }
}

TEST(Gs1ElementStrings, Dates)
{
    // "250100" has day 00, which is accepted, and "000229" needs year 00 to count as a leap year.
    for (const char* valid : {"250200", "240229", "000229", "991231", "250131", "250430", "250100"}) {
        EXPECT_TRUE(Gs1ElementStrings::DateValid(valid)) << valid;
    }
    // Day 00 is allowed but month 00 is not ("250001"). Five and seven characters and a letter "o"
    // among the digits are refused as well.
    for (const char* invalid : {"250229", "250231", "250431", "250001", "251301", "250132", "25013", "2501011", "25o101"}) {
        EXPECT_FALSE(Gs1ElementStrings::DateValid(invalid)) << invalid;
    }
}

TEST(Gs1ElementStrings, CharacterSet82)
{
    // The 82 characters include the round brackets. The refusal of brackets inside data belongs to
    // reading the bracketed form, not to this set.
    const std::u32string accepted = U"!\"%&'()*+,-./0123456789:;<=>?ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
    // Runs past ASCII through U+017F, so control characters and accented Latin letters are shown
    // to be refused too.
    for (char32_t c = 0; c < 0x180; ++c) {
        EXPECT_EQ(Gs1ElementStrings::Cset82(c), accepted.find(c) != std::u32string::npos) << static_cast<unsigned>(c);
    }
    EXPECT_FALSE(Gs1ElementStrings::Cset82(U'ж'));
    EXPECT_EQ(Gs1ElementStrings::Printable("a" + GS + GS + "b"), "a<GS><GS>b");
}

TEST(Gs1ElementStrings, RuleTable)
{
    const auto rules = Gs1ElementStrings::Rules();
    ASSERT_EQ(rules.size(), 21U);
    EXPECT_EQ(rules.front().Ai, "00");
    EXPECT_EQ(rules.back().Ai, "93");
    for (const auto& rule : rules) {
        // Compares addresses: Known must return a reference into the very table that Rules
        // exposes, so a copy would fail. It also fails if an identifier is listed twice, because a
        // lookup by identifier gives one address for both entries.
        EXPECT_EQ(&Gs1ElementStrings::Known(rule.Ai), &rule);
        EXPECT_TRUE(rule.Excludes.empty());
    }
    const auto& gtin = Gs1ElementStrings::Known("01");
    EXPECT_EQ(gtin.Label(), "(01) GTIN");
    EXPECT_TRUE(gtin.Numeric && gtin.Predefined);
    EXPECT_EQ(gtin.Fixed, 14);
    EXPECT_EQ(gtin.Check, Gs1ElementStrings::Check::GtinCheckDigit);
    // The list holds alternatives, not a set that must be complete: (00) alone satisfies (30), as
    // the accepted values show.
    EXPECT_EQ(Gs1ElementStrings::Known("30").Requires, (std::vector<std::string>{"00", "01"}));
    // Find and Known differ in how they treat an unknown identifier: a null pointer from the one,
    // an exception from the other.
    EXPECT_EQ(Gs1ElementStrings::Find("99"), nullptr);
    // "310" is merely the common start of identifiers such as (3102), and a lookup must not match
    // on a beginning.
    EXPECT_EQ(RefusalOf([] { Gs1ElementStrings::Known("310"); }), "Идентификатор GS1 (310) не поддерживается");
}

}
