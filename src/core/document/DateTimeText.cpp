// Dates and times as stored label documents hold them, read leniently and independent of culture.
#include "core/document/DateTimeText.h"

#include <cstdio>
#include <optional>

namespace Orvane::Core {

namespace {

// Reads date texts by hand and writes instants back as UTC text. Read tries YearFirst and then
// MonthFirst, each with its own Cursor from the start of the text. Both check the date with
// IsDate, read an optional time of day and refuse anything left over, and Wall joins the parts. A
// zone is reported beside the wall time and never applied to it.
class Cursor {
public:
    explicit Cursor(std::string_view text)
        : text_(text)
    {
    }

    bool AtEnd() const { return position_ == text_.size(); }

    bool Take(char c)
    {
        if (!AtEnd() && text_[position_] == c) {
            ++position_;
            return true;
        }
        return false;
    }

    bool TakeWord(std::string_view word)
    {
        // At the end of the text substr gives an empty view, so a non-empty word simply does not
        // match.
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
        // Stops after `most` digits and leaves further ones for the next step. Digits read stay
        // consumed even when there are too few, so a caller cannot retry from the same cursor.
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
    if (year < 1 || month < 1 || month > 12 || day < 1) {
        return false;
    }
    static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // 29 February passes for 2024 and 2000 but not for 1900, which divides by 100 and not by 400.
    return day <= Days[month - 1] + (month == 2 && leap ? 1 : 0);
}

struct Clock {
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// HH:mm with optional :ss and a fraction of up to seven digits (dropped); `twelveHour` takes 1 to 12.
bool TimeOfDay(Cursor& cursor, bool twelveHour, Clock& clock)
{
    const auto hour = cursor.Number(1, 2);
    if (!hour || !cursor.Take(':')) {
        return false;
    }
    const auto minute = cursor.Number(2, 2);
    if (!minute || *minute > 59) {
        return false;
    }
    clock = {*hour, *minute, 0};
    if (cursor.Take(':')) {
        const auto second = cursor.Number(2, 2);
        if (!second || *second > 59) {
            return false;
        }
        clock.second = *second;
        // A point needs at least one digit after it. An eighth digit stays unread and makes the
        // callers refuse the text.
        if (cursor.Take('.') && !cursor.Number(1, 7)) {
            return false;
        }
    }
    return twelveHour ? *hour >= 1 && *hour <= 12 : *hour <= 23;
}

// "Z", or a sign with hours and optional minutes ("+03:00", "+0300", "+03").
bool OptionalZone(Cursor& cursor, std::optional<std::chrono::minutes>& offset)
{
    if (cursor.Take('Z')) {
        offset = std::chrono::minutes(0);
        return true;
    }
    const bool ahead = cursor.Take('+');
    if (!ahead && !cursor.Take('-')) {
        // No zone is not an error: offset stays empty and the caller's end test judges what
        // follows.
        return true;
    }
    const auto hours = cursor.Number(2, 2);
    if (!hours || *hours > 14) {
        return false;
    }
    int minutes = 0;
    // The colon may be missing, but after it, or when any text remains, two minute digits are
    // required: "+03" passes and "+03:" does not.
    if (cursor.Take(':') || !cursor.AtEnd()) {
        const auto written = cursor.Number(2, 2);
        if (!written || *written > 59) {
            return false;
        }
        minutes = *written;
    }
    // The sign covers hours and minutes together: "-03:30" gives -210.
    offset = std::chrono::minutes((*hours * 60 + minutes) * (ahead ? 1 : -1));
    return true;
}

// Needs a date that IsDate has accepted. The result holds the time as written, not shifted to UTC,
// despite its type.
std::chrono::sys_seconds Wall(int year, int month, int day, const Clock& clock)
{
    using namespace std::chrono;
    const year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
        std::chrono::day(static_cast<unsigned>(day))};
    return sys_days(date) + hours(clock.hour) + minutes(clock.minute) + seconds(clock.second);
}

std::optional<DateTimeText::Reading> YearFirst(std::string_view text)
{
    Cursor cursor(text);
    const auto year = cursor.Number(4, 4);
    const char separator = cursor.Take('-') ? '-' : (cursor.Take('/') ? '/' : '\0');
    if (!year || separator == '\0') {
        return std::nullopt;
    }
    const auto month = cursor.Number(1, 2);
    // The same separator must come again, so "2024-05/06" is refused.
    if (!month || !cursor.Take(separator)) {
        return std::nullopt;
    }
    const auto day = cursor.Number(1, 2);
    if (!day || !IsDate(*year, *month, *day)) {
        return std::nullopt;
    }
    Clock clock;
    DateTimeText::Reading reading;
    // The order of the tests is the order of the text, as each one moves the cursor. A date alone
    // skips them and keeps midnight.
    if (!cursor.AtEnd()
        && (!(cursor.Take('T') || cursor.Take(' ')) || !TimeOfDay(cursor, false, clock)
            || !OptionalZone(cursor, reading.offset) || !cursor.AtEnd())) {
        return std::nullopt;
    }
    reading.wall = Wall(*year, *month, *day, clock);
    return reading;
}

std::optional<DateTimeText::Reading> MonthFirst(std::string_view text)
{
    Cursor cursor(text);
    const auto month = cursor.Number(1, 2);
    if (!month || !cursor.Take('/')) {
        return std::nullopt;
    }
    const auto day = cursor.Number(1, 2);
    if (!day || !cursor.Take('/')) {
        return std::nullopt;
    }
    const auto year = cursor.Number(4, 4);
    if (!year || !IsDate(*year, *month, *day)) {
        return std::nullopt;
    }
    Clock clock;
    if (!cursor.AtEnd()) {
        if (!cursor.Take(' ')) {
            return std::nullopt;
        }
        // The 24-hour form is tried on a copy, so that cursor still stands before the time if AM
        // or PM follows. For "10:30 PM" the probe stops short of the end, the time is read again
        // into clock, and the hour becomes 10 + 12 = 22.
        Cursor probe = cursor;
        if (!TimeOfDay(probe, false, clock) || !probe.AtEnd()) {
            if (!TimeOfDay(cursor, true, clock) || !cursor.Take(' ')) {
                return std::nullopt;
            }
            const bool morning = cursor.TakeWord("AM");
            if ((!morning && !cursor.TakeWord("PM")) || !cursor.AtEnd()) {
                return std::nullopt;
            }
            // 12 AM is midnight, 12 PM noon.
            clock.hour = clock.hour % 12 + (morning ? 0 : 12);
        }
    }
    return DateTimeText::Reading{Wall(*year, *month, *day, clock), std::nullopt};
}

}

bool DateTimeText::Accepts(std::string_view text)
{
    return Read(text).has_value();
}

std::optional<DateTimeText::Reading> DateTimeText::Read(std::string_view text)
{
    auto reading = YearFirst(text);
    // No text fits both forms: the first needs four digits before its separator, the second takes
    // at most two.
    return reading ? reading : MonthFirst(text);
}

std::string DateTimeText::Utc(std::chrono::system_clock::time_point instant)
{
    // Rounding down, not toward zero, keeps the time of day from going negative before 1970: half
    // a second before the epoch gives 23:59:59 on 31 December 1969.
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
