// Finding the column delimiter of CSV text from its first records.
#include "data/CsvDelimiterChoice.h"

#include "core/services/TamselError.h"
#include "data/CsvRecords.h"
#include "data/TableLimits.h"
#include "data/TableReader.h"

#include <algorithm>
#include <exception>

namespace Tamsel {

namespace {

constexpr std::int64_t ConsistentWidthBonus = 1'000'000;

// Adds up the delimiters found, then the bonus if the widths agree: three filled records of three
// fields give 6 + 1,000,000. A delimiter that does not occur leaves one field per record and
// scores 0.
std::int64_t Score(const std::vector<TableReader::Record>& records)
{
    std::int64_t score = 0;
    for (const TableReader::Record& record : records) {
        score += static_cast<std::int64_t>(record.size()) - 1;
    }
    // Records with any non-empty field, spaces included, must all be as wide as the first, and wider than one.
    std::size_t width = 0;
    for (const TableReader::Record& record : records) {
        // Blank lines are left out of the width test, so they do not cost a candidate the bonus.
        const bool filled = std::any_of(record.begin(), record.end(), [](const std::string& f) { return !f.empty(); });
        if (!filled) {
            continue;
        }
        if (width == 0) {
            width = record.size();
        } else if (record.size() != width) {
            return score;
        }
    }
    return width >= 2 ? score + ConsistentWidthBonus : score;
}

}

char16_t ChooseCsvDelimiter(const CsvText& text, const std::stop_token& stop,
    Orvane::Core::OperationAccounting& accounting)
{
    // Starting below 0 lets a candidate that scores 0 still win, so text of a single column gets
    // the comma.
    std::int64_t bestScore = -1;
    char16_t best = 0;
    std::exception_ptr lastFailure;
    for (char16_t candidate : {u',', u';', u'\t'}) {
        try {
            const std::int64_t score
                = Score(CsvRecords(text, candidate, stop, accounting, TableLimits::DelimiterSampleRecords));
            if (score > bestScore) {
                bestScore = score;
                best = candidate;
            }
        } catch (const InvalidDataError&) {
            // Only InvalidDataError moves on to the next candidate; an exception of another type
            // ends the choice at once.
            lastFailure = std::current_exception();
        }
    }
    if (bestScore < 0) {
        std::rethrow_exception(lastFailure);
    }
    return best;
}

}
