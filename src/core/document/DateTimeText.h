// Dates and times as stored label documents hold them, read leniently and independent of culture.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace Orvane::Core {

class DateTimeText {
public:
    // Accepts ISO 8601 dates and date-times (separator "T" or a blank, optional seconds and
    // fraction, "Z" or an offset), year-first dates with "/" and month/day/year dates with an
    // optional time of day and AM/PM. The program itself writes "yyyy-MM-ddTHH:mm:ssZ".
    static bool Accepts(std::string_view text);

    struct Reading {
        // The date and time of day as written, to the second (midnight for a date alone).
        std::chrono::sys_seconds wall;
        // From UTC; none when the text names no zone ("Z" is zero).
        std::optional<std::chrono::minutes> offset;
    };
    // The forms Accepts takes; none for any other text.
    static std::optional<Reading> Read(std::string_view text);

    // The instant as the program writes it: "yyyy-MM-ddTHH:mm:ssZ" in UTC, whole seconds, digits
    // only whatever the culture.
    static std::string Utc(std::chrono::system_clock::time_point instant);
};

}
