// The reprint of counter numbers: plain decimal numbers on the counter's step, within the limit.
#include "appcore/runs/NumberReprint.h"

#include "core/document/DocumentFields.h"
#include "core/services/TamselError.h"
#include "core/text/CultureNumbers.h"
#include "core/json/ValueRules.h"

#include <algorithm>
#include <optional>

namespace Tamsel::NumberReprint {
namespace {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;

std::optional<std::int64_t> ReprintDecimal(const std::string& text)
{
    // Signs, blanks and an empty text are refused, so the value is never negative; leading zeros
    // pass, and "007" reads as 7. Twelve digits always fit 64 bits, so stoll cannot throw.
    if (text.empty() || text.size() > 12 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const std::int64_t value = std::stoll(text);
    return value <= LargestNumber ? std::optional(value) : std::nullopt;
}

}

std::int64_t DefaultNumber(const Json& counter, std::int64_t shown)
{
    // With start 1 and step 1, a shown 8 gives 7, while a shown 1 gives 1 rather than 0.
    return std::max(DocumentFields::Start(counter), shown - DocumentFields::Step(counter));
}

std::string FormTitle(const Json& counter)
{
    return "Повторить печать номеров «" + Orvane::Core::ValueRules::S(counter, "name") + "»";
}

Range Read(const Json& counter, const std::string& first, const std::string& last, std::int64_t most)
{
    const std::optional<std::int64_t> from = ReprintDecimal(first);
    const std::optional<std::int64_t> to = ReprintDecimal(last);
    if (!from || !to) {
        throw InvalidDataError("Номер: целое число от 0");
    }
    // A step of zero or below counts as 1, which keeps the division below valid.
    const std::int64_t step = std::max<std::int64_t>(1, DocumentFields::Step(counter));
    // From 10 to 23 in steps of 5 gives 13 / 5 + 1 = 3 numbers. A reversed range gives 0 and is
    // refused by the same check as one that is too long.
    const std::int64_t count = *to >= *from ? (*to - *from) / step + 1 : 0;
    if (count < 1 || count > most) {
        throw InvalidDataError("Укажите от 1 до " + Orvane::Core::CultureNumbers::Grouped(most)
            + " номеров, «по» не меньше «с»");
    }
    // Last is rebuilt from the count, so it lies on a step from First and never above the entered
    // end: 10 + 2 × 5 = 20 for an entry of 23.
    return {.First = *from, .Last = *from + (count - 1) * step, .Count = count};
}

std::string Question(const Json& counter, const Range& range, const std::string& printer)
{
    const std::string numbers = range.Count == 1
        ? "номер " + DocumentFields::CounterText(counter, range.First)
        : "номера " + DocumentFields::CounterText(counter, range.First) + "–" + DocumentFields::CounterText(counter, range.Last);
    return "Напечатать ещё раз " + std::to_string(range.Count) + " шт., " + numbers + "?\nНа «" + printer
        + "». Счётчик не изменится.";
}

}
