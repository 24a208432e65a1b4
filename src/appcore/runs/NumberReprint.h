// Printing again the labels of chosen counter numbers: the range the form accepts, its refusals,
// the default number and the confirmation's words. Nothing here takes a number.
#pragma once

#include "core/json/Json.h"

#include <cstdint>
#include <string>

namespace Tamsel::NumberReprint {

inline constexpr std::int64_t MostWithPrinter = 10'000;
inline constexpr std::int64_t MostWithoutPrinter = 1'000;
inline constexpr std::int64_t LargestNumber = 999'999'999'999;

inline constexpr const char* SeveralCounters
    = "На этикетке несколько счётчиков. Для повторной печати с теми же номерами откройте задание печати и "
      "укажите, с какого номера начать.";

struct Range {
    std::int64_t First = 0;
    std::int64_t Last = 0;
    std::int64_t Count = 0;
};

// The last number printed: the counter's start, or one step below the number it shows now when that is larger.
std::int64_t DefaultNumber(const Orvane::Core::Json& counter, std::int64_t shown);

// The form's title: "Повторить печать номеров «name»".
std::string FormTitle(const Orvane::Core::Json& counter);

// The range of the form's texts; an invalid-data failure with the form's refusal otherwise. A last
// number between two steps ends on the step below it.
Range Read(const Orvane::Core::Json& counter, const std::string& first, const std::string& last, std::int64_t most);

// "Напечатать ещё раз N шт., номер(а) …?\nНа «printer». Счётчик не изменится."
std::string Question(const Orvane::Core::Json& counter, const Range& range, const std::string& printer);

}
