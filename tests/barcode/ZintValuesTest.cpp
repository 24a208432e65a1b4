// The value helpers of the binding: required lengths, check digits, length advice, ISSN to EAN-13.
#include "barcode/Zint.h"
#include "core/services/TamselError.h"

#include <gtest/gtest.h>

namespace {

using Orvane::Barcode::Zint;

// Checks the value helpers that work on plain digit strings, without encoding a barcode. Required
// lengths and check digits are tested alone first, then together in the length advice, which
// quotes a computed check digit. The ISSN test covers both the digits returned and the error
// thrown for a refused value. An unknown kind has the required length 0, and kind names are
// case-sensitive.
TEST(ZintValuesTest, FullLengthOfTheFixedLengthKinds)
{
    EXPECT_EQ(Zint::FullLength("ean13"), 13);
    EXPECT_EQ(Zint::FullLength("ean8"), 8);
    EXPECT_EQ(Zint::FullLength("upca"), 12);
    EXPECT_EQ(Zint::FullLength("upce"), 8);
    EXPECT_EQ(Zint::FullLength("gtin14"), 14);
    EXPECT_EQ(Zint::FullLength("sscc18"), 0);
    EXPECT_EQ(Zint::FullLength("EAN13"), 0);
}

// Weights 3 and 1 alternate from the rightmost digit. For 460000000000 that gives 4×1 + 6×3 = 22,
// so 8 reaches the next ten. For 4600000 the weights swap: 4×3 + 6×1 = 18, giving 2. Empty input
// sums to 0 and gives '0'.
TEST(ZintValuesTest, CheckDigitWeighsFromTheRight)
{
    EXPECT_EQ(Zint::CheckDigit("460000000000"), '8');
    EXPECT_EQ(Zint::CheckDigit("4600000"), '2');
    EXPECT_EQ(Zint::CheckDigit("03600029145"), '2');
    EXPECT_EQ(Zint::CheckDigit("37610425002123456"), '9');
    EXPECT_EQ(Zint::CheckDigit(""), '0');
}

TEST(ZintValuesTest, LengthMessageAdvisesTheCheckDigitOneShort)
{
    EXPECT_EQ(Zint::LengthMessage("ean13", "460000000000", 13),
        "Нужно 13 цифр вместе с контрольной, введено 12. Контрольная цифра для этих 12 — 8. "
        "Если потерян ноль в начале, допишите его");
    EXPECT_EQ(Zint::LengthMessage("ean13", "46000000000", 13), "Нужно 13 цифр вместе с контрольной, введено 11");
    // Also one digit short, yet no check digit is offered for this kind.
    EXPECT_EQ(Zint::LengthMessage("upce", "0123456", 8), "Нужно 8 цифр вместе с контрольной, введено 7");
    EXPECT_EQ(Zint::LengthMessage("gtin14", "000123456000123", 14),
        "Нужно 14 цифр вместе с контрольной, введено 15");
}

// The result is 977, the seven ISSN digits and a two-digit suffix: 00 by default, or the last two
// of a ten-character input. That makes 12 digits, without the EAN check digit. The ISSN's own
// check digit is verified and dropped.
TEST(ZintValuesTest, IssnToEan)
{
    EXPECT_EQ(Zint::IssnToEan("03178471"), "977031784700");
    EXPECT_EQ(Zint::IssnToEan("0317847105"), "977031784705");
    EXPECT_EQ(Zint::IssnToEan("2434561X"), "977243456100");

    struct IssnRefusal {
        const char* value;
        const char* field;
        int status;
    };
    const char* shape = "ISSN: 7 цифр и контрольная цифра (или X), например 0317-8471";
    // Status 6 marks a wrong shape and status 7 a well-formed value whose check digit does not
    // match.
    for (const IssnRefusal& row : {IssnRefusal{"03178472", "Неверная контрольная цифра ISSN", 7},
             IssnRefusal{"0317", shape, 6}, IssnRefusal{"0317847X", "Неверная контрольная цифра ISSN", 7},
             IssnRefusal{"031784710A", shape, 6}, IssnRefusal{"A3178471", shape, 6}, IssnRefusal{"0317-8471", shape, 6}}) {
        SCOPED_TRACE(row.value);
        try {
            Zint::IssnToEan(row.value);
            // Reached only when nothing was thrown; without it an accepted bad value would pass
            // unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const Tamsel::TamselError& error) {
            EXPECT_EQ(error.Code(), "BARCODE_ENCODING");
            EXPECT_EQ(error.Field(), row.field);
            EXPECT_EQ(error.EncoderStatus(), row.status);
        }
    }
}

}
