// The texts and counts of a delivery's checks before printing: the run's entries, the question
// about a large run, and the warnings of a check not yet accepted in a queue run.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Tamsel::DeliveryChecks {

// A run of more labels than this is confirmed first.
inline constexpr std::int64_t LargeRun = 1000;
// A warning question lists this many texts, then how many more there are.
inline constexpr std::size_t ListedWarnings = 8;

// The request of every run entry, in request order: a request of count n gives n entries, a count
// below 1 none.
std::vector<std::int32_t> EntryRequests(const std::vector<std::int32_t>& requestCounts);

// Above LargeRun entries: "Будет напечатано 1 100 этикеток.\nЭто больше 1000. Проверьте количество.
// Продолжить?" ("В PDF будет …" for a PDF file), the count with Russian digit groups; none otherwise.
std::optional<std::string> LargeRunQuestion(std::int64_t entries, bool toPdf);
// "Напечатать", or "Сохранить" for a PDF file.
std::string LargeRunButton(bool toPdf);

// The texts not in the queue run's accepted set (all of them outside a queue run), in order.
std::vector<std::string> Unaccepted(const std::vector<std::string>& texts, const std::set<std::string>* accepted);

// The check's message, a blank line, the first ListedWarnings texts a line each and, when there are
// more, the line "и ещё " and how many.
std::string WarningQuestion(const std::string& message, const std::vector<std::string>& texts);

}
