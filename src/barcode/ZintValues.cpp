// Value helpers of the encoder binding: required lengths, check digits, ISSN conversion.
#include "barcode/Zint.h"

#include "barcode/ZintKinds.h"
#include "core/services/TamselError.h"
#include "core/text/Utf16.h"

namespace Orvane::Barcode {
namespace {

// Works out facts about barcode values without running the encoder: the digits a kind needs, the
// check digit of a number, the message for a wrong length. LengthMessage uses CheckDigit to offer
// a missing digit, while IssnToEan verifies an ISSN by its own modulo 11 rule before rebuilding it
// as EAN content.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}

std::int32_t Zint::FullLength(std::string_view kind)
{
    const ZintKind* found = FindZintKind(kind);
    return found ? found->FullLength : 0;
}

char Zint::CheckDigit(std::string_view digits)
{
    // From the last digit towards the first, weights 3, 1, 3, 1...
    int sum = 0;
    int weight = 3;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        sum += (*it - '0') * weight;
        weight = 4 - weight;
    }
    // For 460000000000 the sum is 4 * 1 + 6 * 3 = 22, which gives 8. The outer % 10 turns the 10
    // of a sum such as 30 into 0.
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

std::string Zint::LengthMessage(std::string_view kind, std::string_view value, std::int32_t fullLength)
{
    const std::size_t length = Core::Utf16::Length(value);
    std::string text = "Нужно " + std::to_string(fullLength) + " цифр вместе с контрольной, введено "
        + std::to_string(length);
    // UPC-E is left out because its check digit comes from the expanded UPC-A number, not from
    // these digits.
    if (length + 1 == static_cast<std::size_t>(fullLength) && kind != "upce") {
        text += ". Контрольная цифра для этих " + std::to_string(length) + " — " + CheckDigit(value)
            + ". Если потерян ноль в начале, допишите его";
    }
    return text;
}

std::string Zint::IssnToEan(std::string_view value)
{
    std::string_view addOn = "00";
    if (value.size() == 10 && IsDigit(value[8]) && IsDigit(value[9])) {
        addOn = value.substr(8);
        value = value.substr(0, 8);
    }
    bool shaped = value.size() == 8 && (IsDigit(value[7]) || value[7] == 'X');
    for (std::size_t i = 0; shaped && i < 7; ++i) {
        shaped = IsDigit(value[i]);
    }
    if (!shaped) {
        throw Tamsel::TamselError(
            "BARCODE_ENCODING", "ISSN: 7 цифр и контрольная цифра (или X), например 0317-8471", 6);
    }
    int sum = 0;
    for (int i = 0; i < 7; ++i) {
        sum += (value[static_cast<std::size_t>(i)] - '0') * (8 - i);
    }
    // 0317847 sums to 120, and 120 % 11 = 10 leaves 1. A remainder of 1 gives 10, written as X.
    const int check = (11 - sum % 11) % 11;
    const char expected = check == 10 ? 'X' : static_cast<char>('0' + check);
    if (value[7] != expected) {
        throw Tamsel::TamselError("BARCODE_ENCODING", "Неверная контрольная цифра ISSN", 7);
    }
    // Twelve digits, without the EAN check digit; the ISSN's own check digit is dropped once
    // verified.
    return "977" + std::string(value.substr(0, 7)) + std::string(addOn);
}

}
