// Checks of the entered value: characters the kind cannot take, GS1 identifiers and lengths.
#include "barcode/quality/BarcodeChecks.h"

#include "barcode/Gs1ElementStrings.h"
#include "core/text/Utf16.h"

#include <algorithm>
#include <array>
#include <optional>

namespace Orvane::Barcode::Quality {
namespace {

using Tamsel::BarcodeRuleKind;

// Three separate checks read one CheckedBarcode and append to the caller's BarcodeFindings: wrong
// characters and empty values become errors, missing GS1 marks and odd lengths become warnings.
// They share no state beyond that list and do not stop at the first problem, so one value can
// collect several findings. Kinds absent from the tables below skip the matching test. Clean
// stands at the end and feeds the length check for rows that ask for it.
constexpr std::array<std::string_view, 16> DigitsOnlyKinds = {"intelligentMail", "interleaved2of5", "dbarLimited",
    "pharmacode", "code128C", "dbarOmni", "postnet", "gtin14", "planet", "sscc18", "ean13", "ean8", "pzn8", "upca",
    "upce", "msi"};

// A length passes when it is listed in lengths or is not above atMost, so a row with neither
// filled would warn about every value of its kind.
struct LengthRule {
    std::string_view kind;
    BarcodeRuleKind rule;
    // The accepted lengths; 0 fills the unused places.
    std::array<std::size_t, 4> lengths;
    // Any length up to this one is accepted as well; 0 when not.
    std::size_t atMost;
    // Counted after BarcodeRules::Clean.
    bool cleaned;
};

// CheckLength takes the first row whose kind matches, so a second row for the same kind would
// never be read.
constexpr std::array<LengthRule, 7> LengthRules = {{
    {"isbn", BarcodeRuleKind::IsbnLength, {10, 13}, 0, true},
    {"pzn8", BarcodeRuleKind::PznLength, {7, 8}, 0, false},
    {"planet", BarcodeRuleKind::PlanetLength, {11, 13}, 0, false},
    {"sscc18", BarcodeRuleKind::SsccLength, {17, 18}, 0, false},
    {"postnet", BarcodeRuleKind::PostnetLength, {5, 6, 9, 11}, 0, false},
    {"japanPost", BarcodeRuleKind::JapanPostLength, {}, 20, false},
    {"intelligentMail", BarcodeRuleKind::IntelligentMailLength, {20, 25, 29, 31}, 0, false},
}};

// ASCII digits only: a digit of another script counts as a non-digit.
bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

bool AnyCharacter(const std::u32string& text, bool (*test)(char32_t))
{
    return std::any_of(text.begin(), text.end(), test);
}

bool Accepted(const LengthRule& rule, std::size_t length)
{
    // An empty value passes here when atMost is set: japanPost takes 0 to 20, and 21 falls through
    // to an all-zero list and fails.
    if (rule.atMost > 0 && length <= rule.atMost) {
        return true;
    }
    // The test for length > 0 keeps the filler zeros from matching an empty value: isbn holds {10,
    // 13, 0, 0}, so 0 is found there but still refused.
    return std::find(rule.lengths.begin(), rule.lengths.end(), length) != rule.lengths.end() && length > 0;
}

}

void CheckContent(const CheckedBarcode& barcode, BarcodeFindings& findings)
{
    const std::string& kind = barcode.kind;
    const std::u32string characters = Core::Utf16::CodePoints(barcode.value);
    // False for an empty value, which therefore gets no character finding besides EmptyValue.
    const bool anyNonDigit = AnyCharacter(characters, [](char32_t c) { return !IsDigit(c); });

    // FIM symbols carry their letter in the kind, so they encode with an empty value.
    if (characters.empty() && !kind.starts_with("fim")) {
        findings.Error(BarcodeRuleKind::EmptyValue, "Введите содержимое штрихкода");
    }
    const bool digitsOnly = std::find(DigitsOnlyKinds.begin(), DigitsOnlyKinds.end(), kind) != DigitsOnlyKinds.end();
    if (digitsOnly && !characters.empty() && anyNonDigit) {
        findings.Error(BarcodeRuleKind::NumericOnly, "Для " + barcode.title(kind) + " допустимы только цифры");
    }
    // "123" fails for its odd count alone; "12a4" is even but has a letter, so it gets this error
    // on top of NumericOnly. An empty value passes both conditions.
    if (kind == "code128C" && (anyNonDigit || Core::Utf16::Length(barcode.value) % 2 != 0)) {
        findings.Error(BarcodeRuleKind::Code128CEvenDigits, "Code 128 C: нужно чётное количество цифр");
    }
    if (kind == "code128" && AnyCharacter(characters, [](char32_t c) { return c > 0x7F; })) {
        findings.Error(BarcodeRuleKind::Code128Characters,
            "Code 128 не поддерживает русские буквы. Используйте QR или Data Matrix");
    }
    // Lowercase letters fail, as "a" is 0x61, while control characters below 0x20 pass, the
    // reverse of code128B.
    if (kind == "code128A" && AnyCharacter(characters, [](char32_t c) { return c > 0x5F; })) {
        findings.Error(BarcodeRuleKind::Code128ACharacters, "Code 128 A: допустимы только символы ASCII 0–95");
    }
    if (kind == "code128B" && AnyCharacter(characters, [](char32_t c) { return c < 0x20 || c > 0x7F; })) {
        findings.Error(BarcodeRuleKind::Code128BCharacters, "Code 128 B: допустимы только символы ASCII 32–127");
    }
}

void CheckGs1(const CheckedBarcode& barcode, BarcodeFindings& findings)
{
    if (barcode.kind == "gs1DataMatrix") {
        if (std::optional<std::string> hint = Gs1ElementStrings::LostSeparatorHint(barcode.value)) {
            findings.Warning(BarcodeRuleKind::Gs1SeparatorLost, std::move(*hint));
        }
    } else if ((barcode.kind == "gs1128" || barcode.kind == "dbarExpanded")
        && barcode.value.find('(') == std::string::npos) {
        // Only the presence of an opening parenthesis is tested, not its pairing or the identifier
        // after it. An empty value has none either and is warned about too.
        findings.Warning(BarcodeRuleKind::MissingGS1Identifiers, "Отсутствуют идентификаторы GS1");
    }
}

void CheckLength(const CheckedBarcode& barcode, BarcodeFindings& findings)
{
    const auto* rule = std::find_if(LengthRules.begin(), LengthRules.end(),
        [&barcode](const LengthRule& entry) { return entry.kind == barcode.kind; });
    if (rule == LengthRules.end()) {
        return;
    }
    // Thirteen ISBN digits typed with four hyphens are 17 characters as entered and 13 after
    // Clean. For the other rows spaces and hyphens count towards the length.
    const std::size_t length
        = Core::Utf16::Length(rule->cleaned ? BarcodeRules::Clean(barcode.value) : barcode.value);
    if (!Accepted(*rule, length)) {
        findings.Warning(rule->rule, "Проверьте длину содержимого " + barcode.title(barcode.kind));
    }
}

}

namespace Orvane::Barcode {

std::string BarcodeRules::Clean(std::string_view value)
{
    std::string cleaned;
    cleaned.reserve(value.size());
    // Both characters are ASCII, so no UTF-8 sequence is cut by dropping them byte-wise.
    std::copy_if(value.begin(), value.end(), std::back_inserter(cleaned), [](char c) { return c != ' ' && c != '-'; });
    return cleaned;
}

}
