// Calendar arithmetic and ru-RU date and time texts of document variables, on local wall-clock time.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace Orvane::Core {

class FieldCalendar {
public:
    using Time = std::chrono::local_seconds;

    // Adds calendar months, keeping the day of the month or moving it back to the last day of a
    // shorter month; the time of day stays.
    static Time AddMonths(Time time, std::chrono::months count);

    // The time written with a custom pattern: "d"/"dd" day, "M"/"MM" month, "MMMM" the month's
    // full Russian name in the genitive case, "yy" two-digit year, "yyyy" year, "H"/"HH" hour
    // 0 to 23, "m"/"mm" minutes, "s"/"ss" seconds; every other character is copied.
    static std::string Format(Time time, std::string_view pattern);
};

}
