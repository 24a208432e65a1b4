// The three time paths of number format codes: elapsed time, clocks with literal text, and dates.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

struct FormatCulture;

// A bracketed unit of elapsed time ("[h]:mm:ss"): hours, minutes or seconds that do not wrap.
struct ElapsedFormat {
    char Unit = 'h';
    int Width = 1;
    int FractionDigits = 0;
    bool Minutes = false;
    bool Seconds = false;

    static std::optional<ElapsedFormat> Of(std::string_view code);
    // None when the value is beyond 10,000,000 days either way.
    std::optional<std::string> Show(double value, const FormatCulture& culture) const;
};

// A time code with seconds and literal text (h "ч" mm "мин" ss "с"), rendered token by token.
struct LiteralClockFormat {
    enum class Part { Literal, Day, Hour, Minute, Month, MonthShortName, MonthFullName, Second, Year2, Year4 };
    struct Token {
        Part What = Part::Literal;
        std::string Text;
        int Width = 0;
    };
    std::vector<Token> Tokens;
    int FractionDigits = 0;
    bool GenitiveMonths = false;

    static std::optional<LiteralClockFormat> Of(std::string_view code);
    // None outside the serial date range.
    std::optional<std::string> Show(double value, bool date1904, const FormatCulture& culture) const;
};

// A code with day, hour, second or year letters: the date as day.month.year and the time in 24 hours.
struct DateFormat {
    // Letter counts of the clock pattern's groups, 0 when a group did not match; none without one.
    struct Clock {
        int Hours = 0;
        int Minutes = 0;
        int Seconds = 0;
        int FractionDigits = 0;
    };
    bool DatePart = false;
    bool Hours = false;
    std::optional<Clock> WithSeconds;

    static std::optional<DateFormat> Of(std::string_view code);
    // None outside the serial date range.
    std::optional<std::string> Show(double value, bool date1904, const FormatCulture& culture) const;
};

}
