// Field summaries and unit words.
#include "datapanel/settings/FieldTexts.h"

#include "core/json/ValueRules.h"
#include "localization/CountWords.h"

namespace Tamsel::FieldTexts {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;

// Words a field for one line of a data card. FieldSummary chooses the wording by the field's kind,
// takes counter and marking-code details from the caller's functions when they are set, and uses
// UnitWord for the term of a best-before date.
const std::string& UnitWord(const std::string& unit, std::int64_t number)
{
    // Static because the function returns a reference, and the words must outlive the call.
    static const std::string forms[3][3] {
        {"день", "дня", "дней"}, {"месяц", "месяца", "месяцев"}, {"год", "года", "лет"}};
    const int row = unit == "days" ? 0 : unit == "months" ? 1 : 2;
    return CountWords::Word(number, forms[row][0], forms[row][1], forms[row][2]);
}

std::string FieldSummary(const Json& field, DocumentFields::Time time, const SummarySources& sources)
{
    const std::string kind = ValueRules::S(field, "kind");
    if (kind == "counter") {
        // Without a source for the shown number, the counter's own start number stands in.
        const std::int64_t next = sources.CounterShown ? sources.CounterShown(field) : DocumentFields::Start(field);
        return "следующий " + DocumentFields::CounterText(field, next);
    }
    if (kind == "column") {
        return "столбец «" + ValueRules::S(field, "column") + "»";
    }
    if (kind == "honestSign") {
        return sources.HonestSummary ? sources.HonestSummary(field) : std::string();
    }
    const std::string value = DocumentFields::Value(field, time);
    if (kind != "bestBefore") {
        return value;
    }
    // A missing amount counts as 0. With 12 and "months" the text starts "+12 месяцев · ",
    // followed by the date.
    const std::int64_t amount = field.value("offsetAmount", 0);
    return "+" + std::to_string(amount) + " " + UnitWord(ValueRules::S(field, "offsetUnit"), amount) + " · " + value;
}

}
