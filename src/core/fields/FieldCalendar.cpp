// Calendar arithmetic and ru-RU date and time texts of document variables, on local wall-clock time.
#include "core/fields/FieldCalendar.h"

#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <stdexcept>

namespace Orvane::Core {

namespace {

using namespace std::chrono;

// "января" … "декабря": ICU's format-context wide names are the genitive forms in Russian.
const std::array<std::string, 12>& GenitiveMonths()
{
    // Built once, on the first call that needs a month name. If building throws, the static stays
    // uninitialized and the next call tries again.
    static const std::array<std::string, 12> names = [] {
        UErrorCode status = U_ZERO_ERROR;
        const icu::DateFormatSymbols symbols(icu::Locale("ru", "RU"), status);
        std::int32_t count = 0;
        const icu::UnicodeString* months =
            symbols.getMonths(count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::WIDE);
        if (U_FAILURE(status) || months == nullptr || count < 12) {
            throw std::runtime_error(std::string("Russian month names are unavailable: ") + u_errorName(status));
        }
        std::array<std::string, 12> result;
        // The array from getMonths belongs to symbols, which dies with this lambda, so the names
        // are copied out as UTF-8. Index 0 is January.
        for (std::size_t i = 0; i < result.size(); ++i) {
            months[i].toUTF8String(result[i]);
        }
        return result;
    }();
    return names;
}

// The width covers the digits only, and longer numbers are not cut: -5 at width 3 gives "-005",
// and 2024 at width 1 gives "2024".
void AppendPadded(std::string& out, long long value, std::size_t width)
{
    std::string digits = std::to_string(std::llabs(value));
    if (digits.size() < width) {
        digits.insert(0, width - digits.size(), '0');
    }
    if (value < 0) {
        out += '-';
    }
    out += digits;
}

}

FieldCalendar::Time FieldCalendar::AddMonths(Time time, months count)
{
    // floor rounds towards the past, so a time before 1970 still falls on its own day and time -
    // day is never negative.
    const local_days day = floor<days>(time);
    const year_month_day date{day};
    // Working on year and month alone carries over the year end: November 2024 plus 3 is February
    // 2025.
    const year_month target = year_month{date.year(), date.month()} + count;
    const year_month_day_last last{target.year(), month_day_last{target.month()}};
    // 31 January 2024 plus one month: February ends on the 29th, the smaller of 31 and 29 is
    // taken, and the result is 29 February. Without the clamp the date would not exist.
    const year_month_day moved{target.year(), target.month(), std::min(date.day(), last.day())};
    return local_days{moved} + (time - day);
}

std::string FieldCalendar::Format(Time time, std::string_view pattern)
{
    const local_days day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss<seconds> clock{time - day};
    const long long year = static_cast<int>(date.year());

    std::string out;
    for (std::size_t pos = 0; pos < pattern.size();) {
        const char letter = pattern[pos];
        // A run of one repeated letter is handled as a unit, so "yyMMdd" splits into "yy", "MM"
        // and "dd" without separators.
        std::size_t run = 1;
        while (pos + run < pattern.size() && pattern[pos + run] == letter) {
            ++run;
        }
        switch (letter) {
        case 'd': AppendPadded(out, static_cast<unsigned>(date.day()), run); break;
        case 'M':
            // Four or more letters give the name; three still give a number, "003" for March.
            if (run >= 4) {
                out += GenitiveMonths()[static_cast<unsigned>(date.month()) - 1];
            } else {
                AppendPadded(out, static_cast<unsigned>(date.month()), run);
            }
            break;
        case 'y':
            // Only a run of exactly two shortens the year: 2005 gives "05". Other runs write the
            // whole year, padded to the run's length.
            if (run == 2) {
                AppendPadded(out, std::llabs(year) % 100, 2);
            } else {
                AppendPadded(out, year, run);
            }
            break;
        case 'H': AppendPadded(out, clock.hours().count(), run); break;
        case 'm': AppendPadded(out, clock.minutes().count(), run); break;
        case 's': AppendPadded(out, clock.seconds().count(), run); break;
        // There is no quoting, so the letters handled above cannot be written literally in a
        // pattern.
        default: out.append(pattern.substr(pos, run)); break;
        }
        pos += run;
    }
    return out;
}

}
