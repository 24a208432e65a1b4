// Counting a run's entries and wording the questions asked before it is printed.
#include "appcore/printwindow/DeliveryChecks.h"

#include "core/text/CultureNumbers.h"
#include "localization/CountWords.h"

#include <algorithm>

namespace Tamsel::DeliveryChecks {

std::vector<std::int32_t> EntryRequests(const std::vector<std::int32_t>& requestCounts)
{
    std::vector<std::int32_t> requests;
    for (std::size_t request = 0; request < requestCounts.size(); ++request) {
        // A negative count is raised to 0 before the cast, which would otherwise turn it into a
        // huge unsigned length. Counts 2, 0, 3 give 0, 0, 2, 2, 2: the index of a request without
        // entries is skipped, not reused.
        requests.insert(requests.end(), static_cast<std::size_t>(std::max(requestCounts[request], 0)),
            static_cast<std::int32_t>(request));
    }
    return requests;
}

std::optional<std::string> LargeRunQuestion(std::int64_t entries, bool toPdf)
{
    // A run of exactly 1000 labels is not questioned; 1001 is the first that is.
    if (entries <= LargeRun) {
        return std::nullopt;
    }
    // Russian needs three noun forms after a number: 1001 takes the first, 1002 the second and
    // 1100 the third.
    static const std::string one = "этикетка";
    static const std::string few = "этикетки";
    static const std::string many = "этикеток";
    return (toPdf ? std::string("В PDF будет ") : std::string("Будет напечатано "))
        + Orvane::Core::CultureNumbers::Grouped(entries) + " " + CountWords::Word(entries, one, few, many)
        + ".\nЭто больше " + std::to_string(LargeRun) + ". Проверьте количество. Продолжить?";
}

std::string LargeRunButton(bool toPdf)
{
    return toPdf ? "Сохранить" : "Напечатать";
}

std::vector<std::string> Unaccepted(const std::vector<std::string>& texts, const std::set<std::string>* accepted)
{
    std::vector<std::string> left;
    // A null set means there is no queue run, so each text is kept; the null test must come before
    // the lookup.
    std::copy_if(texts.begin(), texts.end(), std::back_inserter(left),
        [accepted](const std::string& text) { return accepted == nullptr || !accepted->contains(text); });
    return left;
}

std::string WarningQuestion(const std::string& message, const std::vector<std::string>& texts)
{
    // This line break and the one that starts each text together make the blank line after the
    // message, and the question ends without a trailing break.
    std::string question = message + "\n";
    const std::size_t listed = std::min(texts.size(), ListedWarnings);
    for (std::size_t at = 0; at < listed; ++at) {
        question += "\n" + texts[at];
    }
    // With 10 texts the first 8 are listed and the last line counts the other 2; with exactly 8
    // there is no such line.
    if (texts.size() > ListedWarnings) {
        question += "\nи ещё " + std::to_string(texts.size() - ListedWarnings);
    }
    return question;
}

}
