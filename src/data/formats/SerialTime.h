// Serial date values: days and the time of day, rounded the way the spreadsheet shows them.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

namespace Tamsel {

struct FormatCulture;

// Date and time rendering takes 0 <= value < this, the serial of 1 January 10000.
inline constexpr double SerialDateEnd = 2'958'466;

// The fraction of the day, with the value's sign (exact: the integer part of a double subtracts
// without rounding).
inline double DayFraction(double value) { return value - std::trunc(value); }

// A value as whole seconds and a fraction of `Digits` decimal digits, the time of day rounded
// halves away from zero (a carry runs into the minute, hour and day).
struct RoundedSeconds {
    std::int64_t Seconds = 0;
    std::int64_t Fraction = 0;
    int Digits = 0;

    static RoundedSeconds Of(double value, int digits);
    // Empty without digits, otherwise the decimal separator and exactly `Digits` digits.
    std::string FractionText(const FormatCulture& culture) const;
};

struct CivilDate {
    std::int64_t Year = 0;
    int Month = 1;
    int Day = 1;

    // Day n of the 1900 system (31 December 1899 plus n, less the missing 29 February 1900 from
    // day 60 on) or of the 1904 system (1 January 1904 plus n).
    static CivilDate OfSerialDay(std::int64_t day, bool date1904);
};

// The number with at least `width` digits, zeros in front.
void AppendPadded(std::string& text, std::int64_t number, int width);

// "dd.MM.yyyy", day.month.year whatever the code's own order.
void AppendDayMonthYear(std::string& text, const CivilDate& date);

}
