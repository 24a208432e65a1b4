// The offers' texts and the last-label reading.
#include "appcore/runs/PrintJobTexts.h"

#include "core/json/ValueRules.h"
#include "core/text/CultureNumbers.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace Tamsel::PrintJobTexts {
namespace {

using Orvane::Core::CultureNumbers::Grouped;
using Orvane::Core::DocumentFields;

// The time as it was stored, not turned into this computer's zone.
std::string StoredTime(const OffsetDateTime& created)
{
    // The stored offset is added before the split into date and time, so both belong to the same
    // local day: 21:30 UTC with an offset of three hours becomes 00:30 on the next date.
    const auto local = std::chrono::floor<std::chrono::minutes>(created.instant + created.offset);
    const auto day = std::chrono::floor<std::chrono::days>(local);
    const std::chrono::year_month_day date(day);
    const std::chrono::hh_mm_ss time(local - day);
    char text[48];
    std::snprintf(text, sizeof text, "%02u.%02u.%04d %02d:%02d", static_cast<unsigned>(date.day()),
        static_cast<unsigned>(date.month()), static_cast<int>(date.year()), static_cast<int>(time.hours().count()),
        static_cast<int>(time.minutes().count()));
    return text;
}

// The pointer leads into the job's document and is valid only while that lives; null means no
// counter. LastHint and ReadLast both use this choice, so the number asked for is the number read.
const Orvane::Core::Json* FirstCounter(const PrintJob& job)
{
    for (const Orvane::Core::Json& variable : DocumentFields::List(*job.Document)) {
        if (DocumentFields::IsCounter(variable)) {
            return &variable;
        }
    }
    return nullptr;
}

std::optional<std::int64_t> LastDigits(const std::string& text)
{
    // The digit test comes first because from_chars would accept a leading minus. Leading zeros
    // are fine: "007" gives 7.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Digits too many for 64 bits end here as no value, not as a cut number.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// An answer of blanks alone becomes empty, which ReadLast treats as no number entered.
std::string TrimmedAnswer(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}

std::string Offer(const PrintJob& job, const std::string& lead)
{
    return lead + "Задание «" + (job.Title.empty() ? std::string("Без названия") : job.Title) + "» от "
        + StoredTime(job.Created) + ": отправлено принтеру " + Grouped(job.Sent) + " из " + Grouped(job.Total)
        + ". Осталось отпечатать " + Grouped(job.Total - job.Sent) + ".";
}

std::string CloseQuestion(const PrintJob& job)
{
    return "Закрыть задание печати?\nОставшиеся " + Grouped(job.Total - job.Sent) + " шт. не будут напечатаны.";
}

std::string Flight(const PrintJob& job, std::int32_t first, std::int32_t last)
{
    const auto label = [&job](std::int32_t n) {
        // A job with codes but no counters shows the bare label number.
        const std::string numbers = job.FirstNumbers.empty() ? std::string() : job.Numbers(n);
        return std::to_string(n) + (numbers.empty() ? std::string() : " (" + numbers + ")");
    };
    return "Этикетки с " + label(first) + " по " + label(last) + " могли не напечататься. Укажите последнюю целую этикетку.";
}

std::string PrinterMissing(const std::string& queue)
{
    // Only the shown copy changes; the job keeps the real queue name.
    std::string shown = queue;
    std::replace(shown.begin(), shown.end(), '_', ' ');
    return "Принтер задания не найден.\n«" + shown + "» не найден. Задание сохранено. Подключите принтер и продолжите печать.";
}

std::string LastHint(const PrintJob& job, std::int32_t first, std::int32_t last)
{
    if (const Orvane::Core::Json* counter = FirstCounter(job)) {
        const std::int64_t base = job.FirstNumbers.at(Orvane::Core::ValueRules::S(*counter, "id"));
        const auto text = [&](std::int32_t n) {
            // Label n comes after n - 1 steps from the first value, the inverse of the calculation
            // in ReadLast.
            return DocumentFields::CounterText(*counter, DocumentFields::After(*counter, base, n - 1));
        };
        return "Номер «" + Orvane::Core::ValueRules::S(*counter, "name") + "» на последней целой этикетке, от " + text(first)
            + " до " + text(last) + "; если не вышла ни одна — оставьте поле пустым.";
    }
    // For a batch of labels 11 to 20 the range is 10 to 20, where 10 says that none came out.
    return "Порядковый номер этикетки в задании, от " + std::to_string(first - 1) + " (ничего не вышло) до "
        + std::to_string(last) + ".";
}

std::optional<std::int32_t> ReadLast(const PrintJob& job, std::int32_t first, std::int32_t last, const std::string& answer)
{
    const std::string text = TrimmedAnswer(answer);
    const Orvane::Core::Json* counter = FirstCounter(job);
    if (text.empty()) {
        // With a counter, blank means that no label of the batch came out, so the last whole one
        // is first - 1. Without a counter that number can be typed, so blank is no answer.
        return counter ? std::optional(first - 1) : std::nullopt;
    }
    const std::optional<std::int64_t> value = LastDigits(text);
    if (!value) {
        return std::nullopt;
    }
    if (!counter) {
        return *value >= first - 1 && *value <= last ? std::optional(static_cast<std::int32_t>(*value)) : std::nullopt;
    }
    const std::int64_t base = job.FirstNumbers.at(Orvane::Core::ValueRules::S(*counter, "id"));
    const std::int64_t step = counter->value("step", std::int64_t {1});
    // The step is tested before the remainder, so a zero step never divides. A value between two
    // steps was on no label: with base 100 and step 5, 163 is refused.
    if (*value < base || step <= 0 || (*value - base) % step != 0) {
        return std::nullopt;
    }
    // With base 100 and step 5, the answer 160 gives 60 / 5 + 1 = label 13.
    const std::int64_t n = (*value - base) / step + 1;
    // The number of the label before the batch is refused here: for labels 11 to 20, 145 gives
    // label 10 and so no result. The range check also ensures that the value fits 32 bits.
    return n >= first && n <= last ? std::optional(static_cast<std::int32_t>(n)) : std::nullopt;
}

}
