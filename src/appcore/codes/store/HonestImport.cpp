// The counts of an import as the user reads them.
#include "appcore/codes/store/HonestImport.h"

#include "localization/CountWords.h"

#include <numeric>

namespace Tamsel {

namespace {

// "5–6, 9": runs of consecutive line numbers joined by an en dash.
std::string Runs(const std::vector<int>& lines)
{
    // Expects ascending numbers; a run grows only while the next number is exactly one higher, so
    // 6, 5 would print as two entries. For 5, 6, 9 the first pass stops at 6 and writes "5–6", the
    // second writes "9" alone.
    std::string text;
    for (std::size_t first = 0; first < lines.size();) {
        std::size_t last = first;
        while (last + 1 < lines.size() && lines[last + 1] == lines[last] + 1) {
            ++last;
        }
        if (!text.empty()) {
            text += ", ";
        }
        text += std::to_string(lines[first]);
        if (last != first) {
            text += "–" + std::to_string(lines[last]);
        }
        first = last + 1;
    }
    return text;
}

}

// Adds up the accepted counts of all products; with none the sum is 0.
int HonestImport::AcceptedTotal() const
{
    return std::accumulate(Accepted.begin(), Accepted.end(), 0, [](int sum, const auto& gtin) { return sum + gtin.second; });
}

std::string HonestImport::SkippedLines() const
{
    // Groups in the order of their first error.
    std::vector<std::pair<std::string_view, std::vector<int>>> groups;
    // Maps a message to its index in groups. An index stays valid when the vector grows, where a
    // pointer to a group would not.
    std::map<std::string_view, std::size_t, std::less<>> groupOf;
    for (const LineError& error : Errors) {
        // The index offered is the one the new group will get, so the group must be appended right
        // after a successful insertion.
        const auto [found, added] = groupOf.try_emplace(error.Message, groups.size());
        if (added) {
            groups.emplace_back(error.Message, std::vector<int>());
        }
        groups[found->second].second.push_back(error.Line);
    }
    static const std::string one = "Пропущена";
    static const std::string few = "Пропущены";
    static const std::string many = "Пропущено";
    std::string text;
    for (const auto& [message, lines] : groups) {
        const auto count = static_cast<std::int64_t>(lines.size());
        if (!text.empty()) {
            text += ' ';
        }
        text += CountWords::Word(count, one, few, many) + " " + CountWords::Rows(count) + " (" + Runs(lines) + "): ";
        text += message;
        text += '.';
    }
    // Without errors no group exists and the text is empty.
    return text;
}

}
