// Serial date values: days and the time of day, rounded the way the spreadsheet shows them.
#include "data/formats/SerialTime.h"

#include "data/formats/FormatCulture.h"

#include <charconv>
#include <cmath>

namespace Tamsel {

namespace {

constexpr std::int64_t SecondsPerDay = 86'400;

// Days from 1 January 1970 of a proleptic Gregorian date, and back (Howard Hinnant's algorithms).
std::int64_t DaysFromCivil(std::int64_t year, int month, int day)
{
    // Years are counted from March, which puts the leap day at the end and keeps it from shifting
    // later months.
    year -= month <= 2 ? 1 : 0;
    // Rounds down for negative years as well, so yearOfEra stays within 0 to 399.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era is 400 years or 146,097 days; 719,468 is the distance from 1 March of year 0 to 1
    // January 1970.
    return era * 146'097 + dayOfEra - 719'468;
}

CivilDate CivilFromDays(std::int64_t days)
{
    days += 719'468;
    const std::int64_t era = (days >= 0 ? days : days - 146'096) / 146'097;
    const std::int64_t dayOfEra = days - era * 146'097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1'460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Month 0 is March, so indexes 10 and 11 are January and February, which belong to the next
    // calendar year.
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    CivilDate date;
    date.Day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    date.Month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    date.Year = yearOfEra + era * 400 + (date.Month <= 2 ? 1 : 0);
    return date;
}

}

RoundedSeconds RoundedSeconds::Of(double value, int digits)
{
    std::int64_t scale = 1;
    for (int digit = 0; digit < digits; ++digit) {
        scale *= 10;
    }
    const double dayFraction = DayFraction(value);
    // Rounding happens before the split into seconds and fraction, so a carry reaches every part.
    // A day fraction of 0.999999 is 86,399.9136 seconds; with no digits it becomes 86,400, a full
    // day more.
    const auto ticks = static_cast<std::int64_t>(std::round(dayFraction * SecondsPerDay * static_cast<double>(scale)));
    RoundedSeconds rounded;
    rounded.Seconds = ticks / scale + static_cast<std::int64_t>(std::trunc(value)) * SecondsPerDay;
    rounded.Fraction = ticks % scale;
    rounded.Digits = digits;
    return rounded;
}

std::string RoundedSeconds::FractionText(const FormatCulture& culture) const
{
    if (Digits == 0) {
        return {};
    }
    std::string text = culture.DecimalSeparator;
    // Padding keeps the leading zeros: a Fraction of 5 with three Digits reads "005" after the
    // separator.
    AppendPadded(text, Fraction, Digits);
    return text;
}

CivilDate CivilDate::OfSerialDay(std::int64_t day, bool date1904)
{
    if (date1904) {
        return CivilFromDays(DaysFromCivil(1904, 1, 1) + day);
    }
    // The 1900 system counts a 29 February 1900 that never existed, so numbers from 60 up move
    // back a day: 59 and 60 both give 28 February, 61 gives 1 March.
    return CivilFromDays(DaysFromCivil(1899, 12, 31) + day - (day >= 60 ? 1 : 0));
}

void AppendPadded(std::string& text, std::int64_t number, int width)
{
    // Room for any 64-bit number with its sign, so to_chars cannot run out of space. Numbers
    // longer than width are written in full.
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, number);
    const auto length = static_cast<int>(written.ptr - digits);
    if (length < width) {
        text.append(static_cast<std::size_t>(width - length), '0');
    }
    text.append(digits, written.ptr);
}

void AppendDayMonthYear(std::string& text, const CivilDate& date)
{
    AppendPadded(text, date.Day, 2);
    text += '.';
    AppendPadded(text, date.Month, 2);
    text += '.';
    AppendPadded(text, date.Year, 4);
}

}
