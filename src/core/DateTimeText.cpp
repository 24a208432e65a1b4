// Dates and times as stored label documents hold them, read leniently and independent of culture.
#include "core/DateTimeText.h"

#include <cstdio>
#include <optional>

namespace Orvane::Core {

namespace {

// Checks date texts against two layouts, year first and month first, and writes instants as UTC
// text. Each layout function walks the text with a Cursor of its own, and TimeOfDay and
// OptionalZone carry on from wherever that cursor stands. A text passes only when the cursor has
// reached its end, so trailing characters are refused.
class Cursor {
public:
    explicit Cursor(std::string_view text)
        : text_(text)
    {
    }

    bool AtEnd() const { return position_ == text_.size(); }

    bool Take(char c)
    {
        // A failed take leaves the position alone, so callers can try one character after another.
        if (!AtEnd() && text_[position_] == c) {
            ++position_;
            return true;
        }
        return false;
    }

    bool TakeWord(std::string_view word)
    {
        // The position never passes the end, so substr does not throw; near the end it yields a
        // shorter piece, which fails the comparison.
        if (text_.substr(position_, word.size()) == word) {
            position_ += word.size();
            return true;
        }
        return false;
    }

    // A number written with `least` to `most` decimal digits.
    std::optional<int> Number(std::size_t least, std::size_t most)
    {
        int value = 0;
        std::size_t count = 0;
        // Stops after `most` digits and leaves the rest for the next read. Callers ask for seven
        // at most, so the int cannot overflow.
        while (count < most && !AtEnd() && text_[position_] >= '0' && text_[position_] <= '9') {
            value = value * 10 + (text_[position_] - '0');
            ++position_;
            ++count;
        }
        if (count < least) {
            return std::nullopt;
        }
        return value;
    }

private:
    std::string_view text_;
    std::size_t position_ = 0;
};

bool IsDate(int year, int month, int day)
{
    // The month must be checked before it indexes Days below.
    if (year < 1 || month < 1 || month > 12 || day < 1) {
        return false;
    }
    static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2000 is a leap year through the 400 rule and 1900 is not, so 29 February passes only in the
    // former.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= Days[month - 1] + (month == 2 && leap ? 1 : 0);
}

// HH:mm with optional :ss and a fraction of up to seven digits; `twelveHour` takes 1 to 12.
bool TimeOfDay(Cursor& cursor, bool twelveHour)
{
    const auto hour = cursor.Number(1, 2);
    if (!hour || !cursor.Take(':')) {
        return false;
    }
    const auto minute = cursor.Number(2, 2);
    if (!minute || *minute > 59) {
        return false;
    }
    if (cursor.Take(':')) {
        const auto second = cursor.Number(2, 2);
        if (!second || *second > 59) {
            return false;
        }
        // The fraction's value is dropped. A point without digits fails here; an eighth digit
        // stays unread and fails the caller's later checks.
        if (cursor.Take('.') && !cursor.Number(1, 7)) {
            return false;
        }
    }
    return twelveHour ? *hour >= 1 && *hour <= 12 : *hour <= 23;
}

// "Z", or a sign with hours and optional minutes ("+03:00", "+0300", "+03").
bool OptionalZone(Cursor& cursor)
{
    if (cursor.Take('Z')) {
        return true;
    }
    // With no sign nothing is consumed and the zone counts as absent; the caller's end check
    // refuses stray text.
    if (!cursor.Take('+') && !cursor.Take('-')) {
        return true;
    }
    const auto hours = cursor.Number(2, 2);
    if (!hours || *hours > 14) {
        return false;
    }
    // "+03" ends here. "+0300" goes on without a colon, and "+03:" goes on to fail for want of
    // minutes.
    if (!cursor.Take(':') && cursor.AtEnd()) {
        return true;
    }
    const auto minutes = cursor.Number(2, 2);
    return minutes && *minutes <= 59;
}

bool YearFirst(std::string_view text)
{
    Cursor cursor(text);
    const auto year = cursor.Number(4, 4);
    // The separator found here must also follow the month, so "2024-05/01" is refused.
    const char separator = cursor.Take('-') ? '-' : (cursor.Take('/') ? '/' : '\0');
    if (!year || separator == '\0') {
        return false;
    }
    const auto month = cursor.Number(1, 2);
    if (!month || !cursor.Take(separator)) {
        return false;
    }
    const auto day = cursor.Number(1, 2);
    if (!day || !IsDate(*year, *month, *day)) {
        return false;
    }
    if (cursor.AtEnd()) {
        return true;
    }
    if (!cursor.Take('T') && !cursor.Take(' ')) {
        return false;
    }
    return TimeOfDay(cursor, false) && OptionalZone(cursor) && cursor.AtEnd();
}

bool MonthFirst(std::string_view text)
{
    Cursor cursor(text);
    const auto month = cursor.Number(1, 2);
    if (!month || !cursor.Take('/')) {
        return false;
    }
    const auto day = cursor.Number(1, 2);
    if (!day || !cursor.Take('/')) {
        return false;
    }
    const auto year = cursor.Number(4, 4);
    if (!year || !IsDate(*year, *month, *day)) {
        return false;
    }
    if (cursor.AtEnd()) {
        return true;
    }
    if (!cursor.Take(' ')) {
        return false;
    }
    // The 24-hour reading runs on a copy, leaving the cursor at the start of the time. "1:05 PM"
    // stops the copy before its end and is then read again as twelve-hour time, while "13:05"
    // passes at once.
    Cursor probe = cursor;
    if (TimeOfDay(probe, false) && probe.AtEnd()) {
        return true;
    }
    if (!TimeOfDay(cursor, true) || !cursor.Take(' ')) {
        return false;
    }
    return (cursor.TakeWord("AM") || cursor.TakeWord("PM")) && cursor.AtEnd();
}

}

bool DateTimeText::Accepts(std::string_view text)
{
    return YearFirst(text) || MonthFirst(text);
}

std::string DateTimeText::Utc(std::chrono::system_clock::time_point instant)
{
    // Floor rounds towards the past, also before 1970: half a second before the epoch becomes
    // 1969-12-31T23:59:59Z, where truncation would give the epoch itself. It also keeps the time
    // of day below from being negative.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(instant);
    const auto day = std::chrono::floor<std::chrono::days>(seconds);
    const std::chrono::year_month_day date(day);
    const std::chrono::hh_mm_ss clock(seconds - day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), static_cast<int>(clock.hours().count()),
        static_cast<int>(clock.minutes().count()), static_cast<int>(clock.seconds().count()));
    return text;
}

}
