// The one-line summary of a field in the data cards, and the Russian word of a term's unit.
#pragma once

#include "core/document/DocumentFields.h"
#include "core/json/Json.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Tamsel::FieldTexts {

// "день"/"дня"/"дней" for days, "месяц"/"месяца"/"месяцев" for months, "год"/"года"/"лет" for any
// other unit, agreeing with the number.
const std::string& UnitWord(const std::string& unit, std::int64_t number);

// What a summary needs from outside: the counter's next number and a marking-code field's line.
struct SummarySources {
    std::function<std::int64_t(const Orvane::Core::Json& counter)> CounterShown;
    std::function<std::string(const Orvane::Core::Json& honestField)> HonestSummary;
};

// "следующий 0001" for a counter, "столбец «Цена»" for a column, the marking-code line for a code,
// else the value at the time ("+12 месяцев · 20.12.2027" for a best-before date).
std::string FieldSummary(const Orvane::Core::Json& field, Orvane::Core::DocumentFields::Time time, const SummarySources& sources);

}
