// The counter settings' entries: plain decimal digits within each bound, the name a field may carry.
#include "appcore/output/CounterForm.h"

#include "core/document/DocumentFields.h"
#include "core/text/CultureNumbers.h"

#include <algorithm>
#include <charconv>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

// Plain decimal digits only: no sign, no spaces, no empty text.
std::optional<std::int64_t> PlainNumber(const std::string& text, std::int64_t lowest, std::int64_t highest)
{
    // The empty test is needed because all_of is true for no characters. The digit test keeps out
    // a minus sign, which from_chars would accept.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Twenty nines overflow 64 bits and come back as an error, not as a wrapped number. Leading
    // zeros are fine: "007" reads as 7.
    if (error != std::errc() || end != text.data() + text.size() || value < lowest || value > highest) {
        return std::nullopt;
    }
    return value;
}

std::string Bound(std::int64_t value) { return Orvane::Core::CultureNumbers::Grouped(value); }

}

// Each entry is tested alone, so Next may be below Start. The bounds here must match those in
// Read, which relies on them.
std::optional<CounterForm::Problem> CounterForm::Check(const Entries& entries, const std::vector<std::string>& others)
{
    using Orvane::Core::DocumentFields;
    if (!DocumentFields::ValidName(entries.Name)) {
        return Problem {"name", "Название: от 1 до 40 знаков, без фигурных скобок и пробелов по краям."};
    }
    // The comparison is exact, including case. The caller has to leave the edited field's own name
    // out of others, or an unchanged name would be refused.
    if (std::find(others.begin(), others.end(), entries.Name) != others.end()) {
        return Problem {"name", "Поле с таким названием уже есть."};
    }
    if (!PlainNumber(entries.Start, 0, LargestNumber)) {
        return Problem {"start", "Начальный номер: целое число от 0 до " + Bound(LargestNumber) + "."};
    }
    // The lowest step is 1, so a counter cannot stand still or run backwards.
    if (!PlainNumber(entries.Step, 1, LargestStep)) {
        return Problem {"step", "Шаг: целое число от 1 до " + Bound(LargestStep) + "."};
    }
    if (!PlainNumber(entries.Digits, 0, MostDigits)) {
        return Problem {"digits", "Цифр: от 0 до " + std::to_string(MostDigits) + "."};
    }
    if (!PlainNumber(entries.Next, 0, LargestNumber)) {
        return Problem {"next", "Следующий номер: целое число от 0 до " + Bound(LargestNumber) + "."};
    }
    return std::nullopt;
}

// Each optional is dereferenced without a test, so entries that Check has not passed lead to
// undefined behaviour. Widening a bound here without doing so in Check, or the reverse, breaks
// that agreement.
CounterForm::Values CounterForm::Read(const Entries& entries)
{
    return {.Start = *PlainNumber(entries.Start, 0, LargestNumber),
        .Step = *PlainNumber(entries.Step, 1, LargestStep),
        .Digits = *PlainNumber(entries.Digits, 0, MostDigits),
        .Next = *PlainNumber(entries.Next, 0, LargestNumber)};
}

std::string CounterForm::Preview(const Entries& entries, const std::vector<std::string>& others)
{
    // Check must come first, since Read has no failure path of its own.
    if (Check(entries, others)) {
        return "—";
    }
    const Values values = Read(entries);
    // A throwaway counter carrying just the kind and digits for the formatting; the number is
    // passed separately.
    const Json counter {{"kind", "counter"}, {"digits", values.Digits}};
    std::string text;
    for (std::int64_t i = 0; i < 3; ++i) {
        // With Next 5 and Step 10 the numbers are 5, 15 and 25. At the upper bounds the last is
        // 999,999,999,999 + 2 × 1,000,000, far inside 64 bits.
        text += (i == 0 ? "" : ", ") + Orvane::Core::DocumentFields::CounterText(counter, values.Next + i * values.Step);
    }
    return text;
}

// Starting from a copy keeps the counter's other members, such as its id. Values.Next is not
// written here, so the caller has to handle it separately.
Json CounterForm::Candidate(const Json& counter, const std::string& name, const Values& values)
{
    Json candidate = counter;
    candidate["name"] = name;
    candidate["start"] = values.Start;
    candidate["step"] = values.Step;
    candidate["digits"] = values.Digits;
    return candidate;
}

}
