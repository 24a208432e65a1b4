// A moment with the local offset it was seen at, in the round-trip text of the run files.
#include "appcore/runs/OffsetDateTime.h"

#include "appcore/printing/PrintClock.h"
#include "core/services/TamselError.h"

#include <cstdio>
#include <cstdlib>

namespace Tamsel {

namespace {

using namespace std::chrono;

[[noreturn]] void UnknownTimeFormat()
{
    throw InvalidDataError("неизвестный формат");
}

// Reads exactly `count` ASCII digits at `at`, moving past them.
int Digits(std::string_view text, std::size_t& at, std::size_t count)
{
    // Tested before any character is read, so a text that ends early is refused instead of being
    // read past its end.
    if (at + count > text.size()) {
        UnknownTimeFormat();
    }
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = text[at + i];
        if (c < '0' || c > '9') {
            UnknownTimeFormat();
        }
        value = value * 10 + (c - '0');
    }
    at += count;
    return value;
}

void Expect(std::string_view text, std::size_t& at, char c)
{
    if (at >= text.size() || text[at] != c) {
        UnknownTimeFormat();
    }
    ++at;
}

}

OffsetDateTime OffsetDateTime::Now()
{
    const auto utc = PrintClock::UtcNow();
    // The clock's local time is whole seconds: the offset is what lies between, in whole minutes.
    const auto local = PrintClock::Now().time_since_epoch() - floor<seconds>(utc).time_since_epoch();
    // The two clock readings are separate, so a second may pass between them. Rounding absorbs it:
    // a difference of 10801 s still gives 180 minutes.
    return {time_point_cast<Ticks>(utc), round<minutes>(local)};
}

OffsetDateTime OffsetDateTime::Smallest()
{
    // Ticks of 100 ns in 64 bits reach some 29,000 years either side of 1970, so year 1 fits;
    // 64-bit nanoseconds would not reach it.
    return {time_point_cast<Ticks>(sys_days(year(1) / January / 1)), minutes(0)};
}

std::string OffsetDateTime::RoundTrip() const
{
    const auto local = instant + offset;
    // Floor, not truncation: a moment before 1970 must fall to the midnight before it, or the time
    // of day would be negative.
    const auto day = floor<days>(local);
    const year_month_day date(day);
    const hh_mm_ss<Ticks> time(local - day);
    const auto ticks = (time.subseconds()).count();
    const auto offsetMinutes = offset.count();
    // The sign is printed on its own, so the parts must be positive: -90 becomes "-01:30". Zero
    // gets a plus.
    const long absolute = std::labs(offsetMinutes);
    char text[128];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02ld:%02ld:%02lld.%07lld%c%02ld:%02ld", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), static_cast<long>(time.hours().count()),
        static_cast<long>(time.minutes().count()), static_cast<long long>(time.seconds().count()),
        static_cast<long long>(ticks), offsetMinutes < 0 ? '-' : '+', absolute / 60, absolute % 60);
    return text;
}

// `at` is a cursor that each step moves forward. The layout is checked along the way, the ranges
// of date and time together at the end.
OffsetDateTime OffsetDateTime::Parse(std::string_view text)
{
    std::size_t at = 0;
    const int yearValue = Digits(text, at, 4);
    Expect(text, at, '-');
    const int monthValue = Digits(text, at, 2);
    Expect(text, at, '-');
    const int dayValue = Digits(text, at, 2);
    Expect(text, at, 'T');
    const int hourValue = Digits(text, at, 2);
    Expect(text, at, ':');
    const int minuteValue = Digits(text, at, 2);
    Expect(text, at, ':');
    const int secondValue = Digits(text, at, 2);
    Ticks fraction {0};
    if (at < text.size() && text[at] == '.') {
        ++at;
        // Ticks that the first fraction digit is worth, a tenth for each digit after it: ".25"
        // gives 2,000,000 + 500,000 ticks, a quarter of a second.
        std::int64_t scale = 1'000'000;
        std::size_t digits = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            // An eighth digit is refused rather than rounded, because a tick cannot hold it.
            if (++digits > 7) {
                UnknownTimeFormat();
            }
            fraction += Ticks((text[at] - '0') * scale);
            scale /= 10;
            ++at;
        }
        if (digits == 0) {
            UnknownTimeFormat();
        }
    }
    minutes offsetValue {0};
    // Z leaves the offset at zero, so such a text is written back by RoundTrip with "+00:00".
    if (at < text.size() && text[at] == 'Z') {
        ++at;
    } else {
        if (at >= text.size() || (text[at] != '+' && text[at] != '-')) {
            UnknownTimeFormat();
        }
        const bool negative = text[at++] == '-';
        const int offsetHours = Digits(text, at, 2);
        Expect(text, at, ':');
        const int offsetMinutes = Digits(text, at, 2);
        if (offsetHours > 14 || offsetMinutes > 59) {
            UnknownTimeFormat();
        }
        // The sign covers the minutes as well: "-03:30" is -210 minutes, not -180 + 30.
        offsetValue = minutes(offsetHours * 60 + offsetMinutes) * (negative ? -1 : 1);
    }
    const year_month_day date {year(yearValue), month(static_cast<unsigned>(monthValue)), day(static_cast<unsigned>(dayValue))};
    // Catches trailing characters, impossible dates such as 30 February, hour 24 and second 60. It
    // must come before the conversion to sys_days, which needs a valid date.
    if (at != text.size() || !date.ok() || hourValue > 23 || minuteValue > 59 || secondValue > 59) {
        UnknownTimeFormat();
    }
    const auto local = sys_days(date) + hours(hourValue) + minutes(minuteValue) + seconds(secondValue) + fraction;
    // The text holds local time, so the offset is subtracted to get the instant: 17:31 at +03:00
    // is 14:31 UTC. RoundTrip adds it back.
    return {local - offsetValue, offsetValue};
}

}
