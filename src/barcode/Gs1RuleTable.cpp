// The table of supported GS1 application identifiers and the lookup by identifier.
#include "barcode/Gs1ElementStrings.h"

#include "barcode/Gs1Failure.h"

#include <map>

namespace Orvane::Barcode {

namespace {

using Check = Gs1ElementStrings::Check;
using Rule = Gs1ElementStrings::Rule;

// The map points into the list, so the table is never copied.
struct RuleTable {
    explicit RuleTable(std::vector<Rule> list)
        : rules(std::move(list))
    {
        for (const Rule& rule : rules) {
            byAi.emplace(rule.Ai, &rule);
        }
    }
    RuleTable(const RuleTable&) = delete;
    RuleTable& operator=(const RuleTable&) = delete;

    const std::vector<Rule> rules;
    std::map<std::string, const Rule*, std::less<>> byAi;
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
    const auto& byAi = Table().byAi;
    const auto found = byAi.find(ai);
    return found == byAi.end() ? nullptr : found->second;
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
