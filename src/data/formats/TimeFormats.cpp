// The three time paths of number format codes: elapsed time, clocks with literal text, and dates.
#include "data/formats/TimeFormats.h"

#include "data/formats/CodeSyntax.h"
#include "data/formats/FormatCulture.h"
#include "data/formats/SerialTime.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Tamsel {

namespace {

// Reads number format codes into three kinds of time rendering and prints serial values with them.
// For each kind, `Of` studies the code once and returns none when the code is not of its kind;
// `Show` then needs only the fields that `Of` filled in and declines values outside its range.
// `Show` rounds the value first and cuts the hours, minutes, seconds and date from that one
// rounded total, so a carry reaches them together. Rounding each part by itself could print 60
// seconds or the wrong day.
constexpr double ElapsedDayLimit = 10'000'000;
constexpr std::int64_t MillisecondsPerDay = 86'400'000;
constexpr int MaxFractionDigits = 7;

// Tests lower case only, so the text has to go through LowerAscii first, as `Of` does before it
// matches a pattern.
bool IsLowerLetter(char character) { return character >= 'a' && character <= 'z'; }

// Gives 0 when `at` is the end of the text, so callers may ask for the position right after a
// match without checking it.
std::size_t RunOf(std::string_view text, std::size_t at, char letter)
{
    std::size_t end = at;
    while (end < text.size() && text[end] == letter) {
        ++end;
    }
    return end - at;
}

// The zeros of the first "s", an optional "]", "." or "," and up to seven zeros.
int FractionPatternDigits(std::string_view piece)
{
    // An "s" without a fraction behind it does not end the search: in "ss.000" the first "s" is
    // followed by another one, and only the second finds the point and its three zeros.
    for (std::size_t at = piece.find('s'); at != std::string_view::npos; at = piece.find('s', at + 1)) {
        std::size_t point = at + 1;
        if (point < piece.size() && piece[point] == ']') {
            ++point;
        }
        if (point + 1 < piece.size() && (piece[point] == '.' || piece[point] == ',') && piece[point + 1] == '0') {
            return static_cast<int>(std::min<std::size_t>(RunOf(piece, point + 1, '0'), MaxFractionDigits));
        }
    }
    return 0;
}

// One or two `letter`s and a colon at `at`: their count, 0 when they are not there.
int GroupBeforeColon(std::string_view piece, std::size_t at, char letter)
{
    // The whole run is measured, so three letters before the colon count as no group and not as
    // two.
    const std::size_t run = RunOf(piece, at, letter);
    return run >= 1 && run <= 2 && at + run < piece.size() && piece[at + run] == ':' ? static_cast<int>(run) : 0;
}

// One or two "s" at `at`, an optional fraction of up to seven zeros, and no letter after them; the
// fraction gives back zeros where a letter follows, as a backtracking pattern would.
bool MatchSeconds(std::string_view piece, std::size_t at, DateFormat::Clock& clock)
{
    const std::size_t run = RunOf(piece, at, 's');
    if (run < 1 || run > 2) {
        return false;
    }
    // `clock` is written before the match is certain, and a failed call may leave its letter count
    // there. That does no harm, because a later successful call sets both fields again.
    const std::size_t after = at + run;
    clock.Seconds = static_cast<int>(run);
    clock.FractionDigits = 0;
    if (after + 1 < piece.size() && (piece[after] == '.' || piece[after] == ',') && piece[after + 1] == '0') {
        const auto zeros = static_cast<int>(std::min<std::size_t>(RunOf(piece, after + 1, '0'), MaxFractionDigits));
        const std::size_t end = after + 1 + static_cast<std::size_t>(zeros);
        // In "ss.00a" the letter takes one of the two zeros away and one digit remains. With
        // "ss.0a" no digit remains, yet the seconds still match, since the point after them is not
        // a letter.
        clock.FractionDigits = end < piece.size() && IsLowerLetter(piece[end]) ? zeros - 1 : zeros;
        return true;
    }
    return after == piece.size() || !IsLowerLetter(piece[after]);
}

// The first match of hours:minutes:seconds, minutes:seconds or seconds (with fraction zeros), standing
// apart from other letters.
std::optional<DateFormat::Clock> MatchClock(std::string_view piece)
{
    // The leftmost start wins, and at one start the longest form is tried first, so "h:mm:ss" is
    // not taken for something shorter. "dd.mm.yyyy hh:mm:ss" matches at the "hh" with two letters
    // in each group, while "hh:mm" has no seconds and gives none.
    for (std::size_t start = 0; start < piece.size(); ++start) {
        // Keeps a match from starting inside a run of letters, where the tail of a longer run
        // would pass for a group of one or two.
        if (start > 0 && IsLowerLetter(piece[start - 1])) {
            continue;
        }
        DateFormat::Clock clock;
        if (const int hours = GroupBeforeColon(piece, start, 'h'); hours > 0) {
            const std::size_t minutesAt = start + static_cast<std::size_t>(hours) + 1;
            if (const int minutes = GroupBeforeColon(piece, minutesAt, 'm'); minutes > 0) {
                if (MatchSeconds(piece, minutesAt + static_cast<std::size_t>(minutes) + 1, clock)) {
                    // The hours and minutes are stored only after the seconds have matched, so a
                    // failed longer form leaves no group behind for the shorter ones tried next.
                    clock.Hours = hours;
                    clock.Minutes = minutes;
                    return clock;
                }
            }
        }
        if (const int minutes = GroupBeforeColon(piece, start, 'm'); minutes > 0) {
            if (MatchSeconds(piece, start + static_cast<std::size_t>(minutes) + 1, clock)) {
                clock.Minutes = minutes;
                return clock;
            }
        }
        if (MatchSeconds(piece, start, clock)) {
            return clock;
        }
    }
    return std::nullopt;
}

// Both comparisons are false for a NaN, so it is declined as well.
bool InDateRange(double value) { return value >= 0 && value < SerialDateEnd; }

// Without a semicolon `find` gives npos, and `substr` then takes the whole code. The result is a
// view of `code` and must not outlive its text.
std::string_view FirstPiece(std::string_view code) { return code.substr(0, code.find(';')); }

// A literal token's text: quoted text without its quotes, an escaped character, nothing for fill,
// spacing and bracketed marks, any other character itself.
std::string_view LiteralText(std::string_view token)
{
    // A token of one character stands for itself, even a quote or an underscore; only longer ones
    // carry a mark to take off.
    if (token.size() >= 2) {
        switch (token.front()) {
        case '"':
            return token.substr(1, token.size() - 2);
        case '\\':
            return token.substr(1);
        case '_':
        case '*':
        case '[':
            return {};
        default:
            break;
        }
    }
    return token;
}

// Looks from `from` in the direction of `step`, passing tokens of kind 0, and gives 0 when none is
// left. The index is signed so that a step down from token 0 becomes -1 and ends the loop.
char NearestKind(const std::vector<CodeToken>& tokens, std::size_t from, int step)
{
    for (auto at = static_cast<std::ptrdiff_t>(from) + step; at >= 0 && at < static_cast<std::ptrdiff_t>(tokens.size());
         at += step) {
        if (tokens[static_cast<std::size_t>(at)].Kind != 0) {
            return tokens[static_cast<std::size_t>(at)].Kind;
        }
    }
    return 0;
}

}

// Tries the brackets in turn until one holds nothing but a run of h, m or s. "[hh]:mm:ss.00" gives
// unit h, width 2, two fraction digits, and both minutes and seconds.
std::optional<ElapsedFormat> ElapsedFormat::Of(std::string_view code)
{
    const std::string piece = LowerAscii(FirstPiece(code));
    for (std::size_t at = piece.find('['); at != std::string::npos; at = piece.find('[', at + 1)) {
        const char unit = at + 1 < piece.size() ? piece[at + 1] : '\0';
        if (unit != 'h' && unit != 'm' && unit != 's') {
            continue;
        }
        const std::size_t close = at + 1 + RunOf(piece, at + 1, unit);
        // The run must reach the closing bracket: "[magenta]" starts with an "m" too but goes on
        // with "a", so the search moves to the next bracket.
        if (close == piece.size() || piece[close] != ']') {
            continue;
        }
        const std::string_view rest = std::string_view(piece).substr(close + 1);
        ElapsedFormat format;
        format.Unit = unit;
        format.Width = static_cast<int>(close - at - 1);
        format.FractionDigits = FractionPatternDigits(piece);
        // Only units smaller than the bracketed one may follow it: minutes after hours, seconds
        // after hours or minutes. The bracketed unit already holds the whole total.
        format.Minutes = unit == 'h' && rest.find('m') != std::string_view::npos;
        format.Seconds = unit != 's' && rest.find('s') != std::string_view::npos;
        return format;
    }
    return std::nullopt;
}

std::optional<std::string> ElapsedFormat::Show(double value, const FormatCulture& culture) const
{
    if (std::fabs(value) > ElapsedDayLimit) {
        return std::nullopt;
    }
    const RoundedSeconds rounded = RoundedSeconds::Of(std::fabs(value), FractionDigits);
    const std::int64_t total = rounded.Seconds;
    std::string text = value < 0 ? "-" : "";
    // The leading unit is not reduced to a day or an hour. What remains below the smallest unit
    // shown is cut, not rounded.
    AppendPadded(text, Unit == 'h' ? total / 3'600 : Unit == 'm' ? total / 60 : total, Width);
    if (Minutes) {
        text += ':';
        AppendPadded(text, total / 60 % 60, 2);
    }
    if (Seconds) {
        text += ':';
        AppendPadded(text, total % 60, 2);
    }
    text += rounded.FractionText(culture);
    return text;
}

// Accepts a first section that has a quote or a backslash and seconds but no am/pm mark, and turns
// its tokens into parts. A single token it has no part for declines the whole code, so `Show`
// never prints half a format.
std::optional<LiteralClockFormat> LiteralClockFormat::Of(std::string_view code)
{
    const std::string_view section = Sections(code).front();
    if (section.find_first_of("\"\\") == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string stripped = LowerAscii(WithoutLiterals(section, false));
    if (stripped.find("am/pm") != std::string::npos || stripped.find("a/p") != std::string::npos ||
        stripped.find('s') == std::string::npos) {
        return std::nullopt;
    }
    // Cut from the section as it was written, since its literal text goes into the output;
    // `stripped` serves the checks alone.
    const std::vector<CodeToken> tokens = Tamsel::Tokens(section);
    LiteralClockFormat format;
    bool secondsSeen = false;
    for (std::size_t index = 0; index < tokens.size(); ++index) {
        const CodeToken& token = tokens[index];
        const auto letters = static_cast<int>(token.Text.size());
        Token rendered;
        rendered.Width = letters;
        switch (token.Kind) {
        case 'd':
            if (letters > 2) {
                return std::nullopt;
            }
            rendered.What = Part::Day;
            // Holds for the whole format, wherever the day stands: `Show` reads it after the last
            // token was seen, so a month name in front of the day takes the genitive too.
            format.GenitiveMonths = true;
            break;
        case 'h':
            rendered.What = Part::Hour;
            rendered.Width = std::min(letters, 2);
            break;
        case 'm':
            if (letters > 4) {
                return std::nullopt;
            }
            if (letters == 3) {
                rendered.What = Part::MonthShortName;
            } else if (letters == 4) {
                rendered.What = Part::MonthFullName;
            } else {
                // One or two "m" are ambiguous and are settled by their neighbours: minutes if the
                // nearest coded token before is an hour or the nearest after is a second,
                // otherwise the month. In "d.mm h:mm" the first "mm" has a day before it and an
                // hour after it, so it is the month; the second follows the hour.
                const bool minutes = NearestKind(tokens, index, -1) == 'h' || NearestKind(tokens, index, 1) == 's';
                rendered.What = minutes ? Part::Minute : Part::Month;
            }
            break;
        case 's': {
            // The token carries its fraction along, so its length is not the width: "ss.00" has
            // five characters but two before the point, and its zeros give two fraction digits.
            const auto leading = static_cast<int>(std::min(token.Text.find_first_of(".,"), token.Text.size()));
            rendered.What = Part::Second;
            rendered.Width = std::min(leading, 2);
            // The value is rounded only once, so there can be one precision; the first seconds
            // token sets it for any later one.
            if (!secondsSeen) {
                format.FractionDigits = static_cast<int>(std::count(token.Text.begin(), token.Text.end(), '0'));
                secondsSeen = true;
            }
            break;
        }
        case 'y':
            if (letters != 2 && letters != 4) {
                return std::nullopt;
            }
            rendered.What = letters == 2 ? Part::Year2 : Part::Year4;
            break;
        default:
            // Adjacent literal text is joined into one token.
            if (!format.Tokens.empty() && format.Tokens.back().What == Part::Literal) {
                format.Tokens.back().Text += LiteralText(token.Text);
                continue;
            }
            // `What` is already Literal by default. The text is copied into the token, so the
            // format does not depend on the code's memory.
            rendered.Text = LiteralText(token.Text);
            break;
        }
        format.Tokens.push_back(std::move(rendered));
    }
    return format;
}

// Rounds to the precision of the seconds before it looks for the date. With no fraction digits,
// 45000.999999 has 86,399.91 seconds in its day, which round to 86,400: the day becomes 45001 and
// the time 0:00:00.
std::optional<std::string> LiteralClockFormat::Show(double value, bool date1904, const FormatCulture& culture) const
{
    if (!InDateRange(value)) {
        return std::nullopt;
    }
    const RoundedSeconds rounded = RoundedSeconds::Of(value, FractionDigits);
    const std::int64_t total = rounded.Seconds;
    const std::int64_t day = total / 86'400;
    const CivilDate date = CivilDate::OfSerialDay(day, date1904);
    const auto monthIndex = static_cast<std::size_t>(date.Month - 1);
    std::string text;
    for (const Token& token : Tokens) {
        switch (token.What) {
        case Part::Literal:
            text += token.Text;
            break;
        case Part::Day:
            AppendPadded(text, date.Day, token.Width);
            break;
        case Part::Hour:
            // Takes the hours of the full days off the hours since day 0: 129,600 seconds are 36
            // hours on day 1, which leaves 12.
            AppendPadded(text, total / 3'600 - 24 * day, token.Width);
            break;
        case Part::Minute:
            AppendPadded(text, total / 60 % 60, token.Width);
            break;
        case Part::Month:
            AppendPadded(text, date.Month, token.Width);
            break;
        case Part::MonthShortName:
            text += (GenitiveMonths ? culture.ShortMonthsGenitive : culture.ShortMonthsNominative)[monthIndex];
            break;
        case Part::MonthFullName:
            text += (GenitiveMonths ? culture.FullMonthsGenitive : culture.FullMonthsNominative)[monthIndex];
            break;
        case Part::Second:
            AppendPadded(text, total % 60, token.Width);
            text += rounded.FractionText(culture);
            break;
        case Part::Year2:
            AppendPadded(text, date.Year % 100, 2);
            break;
        case Part::Year4:
            AppendPadded(text, date.Year, 4);
            break;
        }
    }
    return text;
}

// Looks only for which letters occur, as `Show` uses its own order of day, month and year.
std::optional<DateFormat> DateFormat::Of(std::string_view code)
{
    const std::string piece = LowerAscii(FirstPiece(WithoutLiterals(code, true)));
    // An "m" alone is not enough, as it may mean month or minute: "mmm" gives none, while "mm:ss"
    // is accepted for its "s".
    if (piece.find_first_of("dhsy") == std::string::npos) {
        return std::nullopt;
    }
    DateFormat format;
    format.DatePart = piece.find_first_of("dy") != std::string::npos;
    format.Hours = piece.find('h') != std::string::npos;
    format.WithSeconds = MatchClock(piece);
    return format;
}

// Has two ways: with a matched clock the value is rounded to the clock's precision, without one to
// the millisecond. 45292.5 under "dd.mm.yyyy hh:mm:ss" shows as "01.01.2024 12:00:00" in the 1900
// system.
std::optional<std::string> DateFormat::Show(double value, bool date1904, const FormatCulture& culture) const
{
    if (!InDateRange(value)) {
        return std::nullopt;
    }
    std::string text;
    if (WithSeconds) {
        const RoundedSeconds rounded = RoundedSeconds::Of(value, WithSeconds->FractionDigits);
        const std::int64_t total = rounded.Seconds;
        if (DatePart) {
            AppendDayMonthYear(text, CivilDate::OfSerialDay(total / 86'400, date1904));
            text += ' ';
        }
        // A group missing from the code is dropped and not added to the next one: under "mm:ss" a
        // time of 12:05:00 shows as "05:00".
        if (WithSeconds->Hours > 0) {
            AppendPadded(text, total / 3'600 % 24, WithSeconds->Hours);
            text += ':';
        }
        if (WithSeconds->Minutes > 0) {
            AppendPadded(text, total / 60 % 60, WithSeconds->Minutes);
            text += ':';
        }
        AppendPadded(text, total % 60, WithSeconds->Seconds);
        text += rounded.FractionText(culture);
        return text;
    }
    // Spreadsheets store a time with 15 significant digits (6:30 as 0.270833333333333), a hair below
    // the minute: the day's fraction is rounded to the millisecond before the minutes are cut.
    const auto milliseconds = static_cast<std::int64_t>(std::round(DayFraction(value) * MillisecondsPerDay));
    // The fraction may round up to a full day of 86,400,000 milliseconds. The division then adds 1
    // to the day, and the remainder below starts the new day at 0.
    const std::int64_t day = static_cast<std::int64_t>(std::trunc(value)) + milliseconds / MillisecondsPerDay;
    const std::int64_t ofDay = milliseconds % MillisecondsPerDay;
    // Without hours the date is printed even if the code has no day or year letter, so the text is
    // never empty.
    if (DatePart || !Hours) {
        AppendDayMonthYear(text, CivilDate::OfSerialDay(day, date1904));
    }
    if (Hours) {
        if (DatePart) {
            text += ' ';
        }
        // For 6:30 stored as 0.270833333333333 there are 23,400,000 milliseconds: divided by
        // 3,600,000 they give hour 6, and 390 minutes modulo 60 give 30.
        AppendPadded(text, ofDay / 3'600'000, 2);
        text += culture.TimeSeparator;
        AppendPadded(text, ofDay / 60'000 % 60, 2);
    }
    return text;
}

}
