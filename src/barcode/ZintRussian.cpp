// Turns the barcode library's English messages into Russian texts for the user.
#include "barcode/Zint.h"

#include "barcode/ZintTexts.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <array>
#include <memory>
#include <optional>
#include <stdexcept>

namespace Orvane::Barcode {
namespace {

enum class When { Status7, AnyStatus, NotStatus5, Status5 };

struct Translation {
    When Status;
    // A regular expression matched anywhere; group 1 goes between Text and Suffix. Empty: any message.
    const char* Pattern;
    std::string_view Text;
    std::string_view Suffix = "";
};

// Tried in order; the first that applies gives the text. Patterns quoted with \Q...\E are plain
// (ordinal) substring tests.
const std::array<Translation, 10> Translations = {{
    {When::Status7, "expecting '(.)'", ZintTexts::CheckDigitShouldBe},
    {When::Status7, "", "Неверная контрольная цифра"},
    {When::AnyStatus, "AI \\((\\d+)\\)", "Проверьте данные идентификатора (", ") и его длину"},
    {When::AnyStatus, "\\Qdoes not start with an AI\\E", "Нужны идентификаторы GS1 в скобках, например (01)04600000000008"},
    {When::AnyStatus, "position (\\d+)", "Недопустимый символ: знак номер "},
    {When::NotStatus5, "\\Qout of range\\E", "Число вне допустимого диапазона для этого вида штрихкода"},
    {When::NotStatus5, "", "Содержимое не подходит для этого вида штрихкода"},
    {When::Status5, "maximum (\\d+)", ZintTexts::TooLongAtMost},
    // zint 2.11 writes its limits as "(13 character maximum)".
    {When::Status5, "\\((\\d+) (?:symbol )?character maximum\\)", ZintTexts::TooLongAtMost},
    {When::Status5, "", "Слишком длинное содержимое"},
}};

bool Applies(When when, std::int32_t status)
{
    switch (when) {
    case When::Status7:
        return status == 7;
    case When::AnyStatus:
        return true;
    case When::NotStatus5:
        return status != 5;
    case When::Status5:
        return status == 5;
    }
    return false;
}

// The compiled patterns, made once; compiled patterns are safe to share between threads.
const std::array<std::unique_ptr<icu::RegexPattern>, Translations.size()>& Patterns()
{
    static const auto patterns = [] {
        std::array<std::unique_ptr<icu::RegexPattern>, Translations.size()> compiled;
        for (std::size_t i = 0; i < Translations.size(); ++i) {
            if (*Translations[i].Pattern == '\0') {
                continue;
            }
            UErrorCode status = U_ZERO_ERROR;
            UParseError where{};
            compiled[i].reset(icu::RegexPattern::compile(
                icu::UnicodeString::fromUTF8(Translations[i].Pattern), 0, where, status));
            if (U_FAILURE(status)) {
                throw std::logic_error(std::string("Bad message pattern: ") + Translations[i].Pattern);
            }
        }
        return compiled;
    }();
    return patterns;
}

// Group 1 of the first match ("" when the pattern captures nothing), or nothing without a match.
std::optional<std::string> Match(const icu::RegexPattern& pattern, const icu::UnicodeString& message)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(message, status));
    if (U_FAILURE(status) || !matcher->find(status) || U_FAILURE(status)) {
        return std::nullopt;
    }
    std::string group;
    if (matcher->groupCount() >= 1) {
        matcher->group(1, status).toUTF8String(group);
    }
    return group;
}

}

std::string Zint::Russian(std::int32_t status, std::string_view message)
{
    const icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(message.data(), static_cast<std::int32_t>(message.size())));
    const auto& patterns = Patterns();
    for (std::size_t i = 0; i < Translations.size(); ++i) {
        const Translation& translation = Translations[i];
        if (!Applies(translation.Status, status)) {
            continue;
        }
        std::optional<std::string> group = patterns[i] ? Match(*patterns[i], text) : std::string();
        if (group) {
            return std::string(translation.Text) + *group + std::string(translation.Suffix);
        }
    }
    // Not reached: a row without pattern ends the table for every status.
    return "Содержимое не подходит для этого вида штрихкода";
}

}
