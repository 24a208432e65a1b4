// Checks of parsed GS1 elements: lengths, character sets, check digits, dates and combinations.
#include "barcode/Gs1ElementStrings.h"

#include "barcode/Gs1Failure.h"
#include "core/text/Utf16.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace Orvane::Barcode {

namespace {

using Rule = Gs1ElementStrings::Rule;

bool AllAsciiDigits(std::string_view text)
{
    return std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

bool IsControl(char32_t c)
{
    return c <= 0x1F || (c >= 0x7F && c <= 0x9F);
}

// How a refused character appears in a message: invisible ones by name or code.
std::string Shown(char32_t c, std::u16string_view units)
{
    if (c == static_cast<char32_t>(Gs1ElementStrings::GroupSeparator)) {
        return "<GS>";
    }
    if (IsControl(c)) {
        constexpr char hex[] = "0123456789ABCDEF";
        std::string code = "U+";
        for (int shift = 12; shift >= 0; shift -= 4) {
            code += hex[(c >> shift) & 0xF];
        }
        return code;
    }
    return Core::Utf16::ToUtf8(units);
}

// The first character outside the character set 82, shown for a message; none: empty.
std::optional<std::string> FirstOutsideCset82(std::string_view data)
{
    // Data is ASCII as a rule: judged byte by byte, any other through its UTF-16 units.
    std::size_t at = 0;
    for (; at < data.size() && static_cast<unsigned char>(data[at]) < 0x80; ++at) {
        if (!Gs1ElementStrings::Cset82(static_cast<unsigned char>(data[at]))) {
            const char16_t unit = static_cast<unsigned char>(data[at]);
            return Shown(unit, std::u16string_view(&unit, 1));
        }
    }
    if (at == data.size()) {
        return std::nullopt;
    }
    const std::u16string units = Core::Utf16::ToUtf16(data);
    for (std::size_t i = 0; i < units.size();) {
        char32_t c = units[i];
        std::size_t width = 1;
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            width = 2;
        }
        if (!Gs1ElementStrings::Cset82(c)) {
            return Shown(c, std::u16string_view(units).substr(i, width));
        }
        i += width;
    }
    return std::nullopt;
}

void ValidateElement(const Gs1Element& element, const Rule& rule)
{
    // The label is made only for a refusal: most data passes.
    const std::string& data = element.Data();
    const std::size_t length = Core::Utf16::Length(data);
    if (length == 0) {
        FailGs1(rule.Label() + ": нет данных");
    }
    if (rule.Fixed > 0 && length != static_cast<std::size_t>(rule.Fixed)) {
        FailGs1(rule.Label() + ": нужно ровно " + std::to_string(rule.Fixed) + (rule.Numeric ? " цифр" : " символов") +
                ", сейчас " + std::to_string(length));
    }
    if (rule.Max > 0 && length > static_cast<std::size_t>(rule.Max)) {
        FailGs1(rule.Label() + ": не больше " + std::to_string(rule.Max) + " символов, сейчас " + std::to_string(length));
    }
    if (rule.Numeric) {
        if (!AllAsciiDigits(data)) {
            FailGs1(rule.Label() + ": допустимы только цифры");
        }
    } else if (const auto refused = FirstOutsideCset82(data)) {
        FailGs1(rule.Label() + ": недопустимый символ «" + *refused + "»");
    }
    switch (rule.Check) {
    case Gs1ElementStrings::Check::None:
        break;
    case Gs1ElementStrings::Check::GtinCheckDigit:
        if (!Gs1ElementStrings::CheckDigitValid(data)) {
            FailGs1(rule.Label() + ": неверная контрольная цифра");
        }
        break;
    case Gs1ElementStrings::Check::Date:
        if (!Gs1ElementStrings::DateValid(data)) {
            FailGs1(rule.Label() + ": неверная дата ГГММДД «" + data + "»");
        }
        break;
    }
}

std::string JoinedInBrackets(const std::vector<std::string>& ais)
{
    std::string joined;
    for (const std::string& ai : ais) {
        joined += (joined.empty() ? "(" : " или (") + ai + ")";
    }
    return joined;
}

}

void Gs1ElementStrings::Validate(std::span<const Gs1Element> elements)
{
    if (elements.empty()) {
        FailGs1("Пустое содержимое");
    }
    // Each element's rule, found once; an identifier is present when its rule is among them.
    std::vector<const Rule*> rules;
    rules.reserve(elements.size());
    const auto present = [&rules](std::string_view ai) {
        const Rule* rule = Find(ai);
        return rule != nullptr && std::ranges::find(rules, rule) != rules.end();
    };
    for (const Gs1Element& element : elements) {
        const Rule& rule = Known(element.Ai());
        if (std::ranges::find(rules, &rule) != rules.end()) {
            FailGs1(rule.Label() + ": идентификатор повторяется");
        }
        rules.push_back(&rule);
        ValidateElement(element, rule);
    }
    const auto netMass = std::ranges::count_if(
        elements, [](const Gs1Element& element) { return element.Ai().size() > 2 && element.Ai().starts_with("310"); });
    if (netMass > 1) {
        FailGs1("Масса нетто (310n) указана больше одного раза");
    }
    for (const Rule* rule : rules) {
        if (!rule->Requires.empty() && std::ranges::none_of(rule->Requires, present)) {
            FailGs1(rule->Label() + ": нужен также " + JoinedInBrackets(rule->Requires));
        }
        for (const std::string& other : rule->Excludes) {
            if (present(other)) {
                FailGs1("(" + rule->Ai + ") нельзя сочетать с (" + other + ")");
            }
        }
    }
}

bool Gs1ElementStrings::CheckDigitValid(std::string_view digits)
{
    if (digits.empty() || !AllAsciiDigits(digits)) {
        return false;
    }
    // From the digit before the check digit leftwards, weights 3, 1, 3, 1 …
    int sum = 0;
    int weight = 3;
    for (std::size_t i = digits.size() - 1; i-- > 0;) {
        sum += (digits[i] - '0') * weight;
        weight = 4 - weight;
    }
    return digits.back() - '0' == (10 - sum % 10) % 10;
}

bool Gs1ElementStrings::DateValid(std::string_view yymmdd)
{
    if (yymmdd.size() != 6 || !AllAsciiDigits(yymmdd)) {
        return false;
    }
    const auto pair = [&](std::size_t at) { return static_cast<unsigned>((yymmdd[at] - '0') * 10 + (yymmdd[at + 1] - '0')); };
    const unsigned yy = pair(0);
    const unsigned mm = pair(2);
    const unsigned dd = pair(4);
    if (mm < 1 || mm > 12) {
        return false;
    }
    // Day 00 means the day is not given.
    if (dd == 0) {
        return true;
    }
    using namespace std::chrono;
    const year_month_day_last last{year{static_cast<int>(2000 + yy)} / month{mm} / std::chrono::last};
    return dd <= static_cast<unsigned>(last.day());
}

bool Gs1ElementStrings::Cset82(char32_t c)
{
    // ASCII 33 to 122 but for these eight; asked for every character of every code, so no search.
    switch (c) {
    case U'#':
    case U'$':
    case U'@':
    case U'[':
    case U'\\':
    case U']':
    case U'^':
    case U'`':
        return false;
    default:
        return c >= U'!' && c <= U'z';
    }
}

}
