// The table of supported GS1 application identifiers and the lookup by identifier.
#include "barcode/Gs1ElementStrings.h"

#include "barcode/Gs1Failure.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace Orvane::Barcode {

namespace {

using Check = Gs1ElementStrings::Check;
using Rule = Gs1ElementStrings::Rule;

// An identifier of 2 to 4 digits as one number, its length in the top digit so that "01" and "001"
// differ; 0 for any other text.
std::uint32_t AiNumber(std::string_view ai)
{
    if (ai.size() < 2 || ai.size() > 4) {
        return 0;
    }
    std::uint32_t number = static_cast<std::uint32_t>(ai.size());
    for (const char c : ai) {
        const auto digit = static_cast<std::uint32_t>(c - '0');
        if (digit > 9) {
            return 0;
        }
        number = number * 10 + digit;
    }
    return number;
}

// The index points into the list, so the table is never copied. Looked up for every element of every
// code read, so by number rather than by text.
struct RuleTable {
    explicit RuleTable(std::vector<Rule> list)
        : rules(std::move(list))
    {
        for (const Rule& rule : rules) {
            byAi.emplace_back(AiNumber(rule.Ai), &rule);
        }
        std::ranges::sort(byAi);
    }
    RuleTable(const RuleTable&) = delete;
    RuleTable& operator=(const RuleTable&) = delete;

    const std::vector<Rule> rules;
    std::vector<std::pair<std::uint32_t, const Rule*>> byAi;
};

const RuleTable& Table()
{
    static const RuleTable table([] {
        const std::vector<std::string> gtin{"01"};
        const std::string netMass = "масса нетто, кг";
        return std::vector<Rule>{
            {.Ai = "00", .Title = "SSCC", .Numeric = true, .Fixed = 18, .Predefined = true, .Check = Check::GtinCheckDigit},
            {.Ai = "01", .Title = "GTIN", .Numeric = true, .Fixed = 14, .Predefined = true, .Check = Check::GtinCheckDigit},
            {.Ai = "10", .Title = "партия", .Max = 20, .Requires = gtin},
            {.Ai = "11", .Title = "дата производства", .Numeric = true, .Fixed = 6, .Predefined = true, .Check = Check::Date, .Requires = gtin},
            {.Ai = "13", .Title = "дата упаковки", .Numeric = true, .Fixed = 6, .Predefined = true, .Check = Check::Date, .Requires = gtin},
            {.Ai = "15", .Title = "годен до (лучше употребить)", .Numeric = true, .Fixed = 6, .Predefined = true, .Check = Check::Date, .Requires = gtin},
            {.Ai = "16", .Title = "дата продажи", .Numeric = true, .Fixed = 6, .Predefined = true, .Check = Check::Date, .Requires = gtin},
            {.Ai = "17", .Title = "срок годности", .Numeric = true, .Fixed = 6, .Predefined = true, .Check = Check::Date, .Requires = gtin},
            {.Ai = "21", .Title = "серийный номер", .Max = 20, .Requires = gtin},
            {.Ai = "240", .Title = "дополнительный код товара", .Max = 30, .Requires = gtin},
            {.Ai = "30", .Title = "количество", .Numeric = true, .Max = 8, .Requires = {"00", "01"}},
            {.Ai = "3100", .Title = netMass, .Numeric = true, .Fixed = 6, .Predefined = true, .Requires = gtin},
            {.Ai = "3101", .Title = netMass, .Numeric = true, .Fixed = 6, .Predefined = true, .Requires = gtin},
            {.Ai = "3102", .Title = netMass, .Numeric = true, .Fixed = 6, .Predefined = true, .Requires = gtin},
            {.Ai = "3103", .Title = netMass, .Numeric = true, .Fixed = 6, .Predefined = true, .Requires = gtin},
            {.Ai = "3104", .Title = netMass, .Numeric = true, .Fixed = 6, .Predefined = true, .Requires = gtin},
            {.Ai = "3105", .Title = netMass, .Numeric = true, .Fixed = 6, .Predefined = true, .Requires = gtin},
            {.Ai = "8005", .Title = "цена за единицу", .Numeric = true, .Fixed = 6, .Requires = gtin},
            {.Ai = "91", .Title = "служебные данные (91)", .Max = 90},
            {.Ai = "92", .Title = "служебные данные (92)", .Max = 90},
            {.Ai = "93", .Title = "служебные данные (93)", .Max = 90},
        };
    }());
    return table;
}

}

std::span<const Gs1ElementStrings::Rule> Gs1ElementStrings::Rules()
{
    return Table().rules;
}

const Gs1ElementStrings::Rule* Gs1ElementStrings::Find(std::string_view ai)
{
    const std::uint32_t number = AiNumber(ai);
    if (number == 0) {
        return nullptr;
    }
    const auto& byAi = Table().byAi;
    const auto found = std::ranges::lower_bound(byAi, number, {}, &std::pair<std::uint32_t, const Rule*>::first);
    return found == byAi.end() || found->first != number ? nullptr : found->second;
}

const Gs1ElementStrings::Rule& Gs1ElementStrings::Known(std::string_view ai)
{
    const Rule* rule = Find(ai);
    if (rule == nullptr) {
        FailGs1("Идентификатор GS1 (" + std::string(ai) + ") не поддерживается");
    }
    return *rule;
}

}
