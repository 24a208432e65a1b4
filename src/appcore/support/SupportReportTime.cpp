// The times of the support report: its creation with the local offset, and journal times in local time.
#include "appcore/support/SupportReport.h"

#include "appcore/printing/PrintClock.h"
#include "appcore/support/SupportReportClock.h"
#include "core/document/DateTimeText.h"

#include <cstdio>
#include <cstdlib>

namespace Tamsel {

namespace {

using namespace std::chrono;

// "yyyy-MM-dd HH:mm:ss" of a wall-clock time, digits only whatever the culture.
std::string Wall(sys_seconds wall)
{
    // Flooring goes to the earlier day, so the time of day left over stays non-negative even
    // before 1970: one second before the epoch gives 1969-12-31 23:59:59.
    const auto day = floor<days>(wall);
    const year_month_day date(day);
    const hh_mm_ss clock(wall - day);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), static_cast<int>(clock.hours().count()),
        static_cast<int>(clock.minutes().count()), static_cast<int>(clock.seconds().count()));
    return text;
}

// The result has the type of a UTC time but counts local wall-clock seconds, so it is fit for Wall
// and must not be shifted a second time.
sys_seconds LocalWall(sys_seconds instant)
{
    return instant + PrintClock::LocalOffset(instant);
}

}

std::string SupportReportClock::Created()
{
    // The clock is read once, so the printed time and the printed offset belong to the same
    // instant.
    const auto instant = floor<seconds>(PrintClock::UtcNow());
    const auto offset = duration_cast<minutes>(PrintClock::LocalOffset(instant)).count();
    // The sign is printed on its own and the digits come from the magnitude: -210 minutes gives
    // "-03:30", where dividing the signed value would put a minus on both parts.
    const long absolute = std::labs(offset);
    char zone[32];
    std::snprintf(zone, sizeof zone, " %c%02ld:%02ld", offset < 0 ? '-' : '+', absolute / 60, absolute % 60);
    return Wall(LocalWall(instant)) + zone;
}

std::string SupportReportClock::Today()
{
    return Wall(LocalWall(floor<seconds>(PrintClock::UtcNow()))).substr(0, 10);
}

std::string SupportReport::LocalTime(const std::optional<std::string>& text)
{
    if (!text) {
        return "?";
    }
    const auto reading = Orvane::Core::DateTimeText::Read(*text);
    if (!reading) {
        return *text;
    }
    // Subtracting the text's own offset gives UTC, which is then shifted to local time; a text
    // without an offset is taken as UTC. 12:00 at +03:00 becomes 09:00 UTC first.
    return Wall(LocalWall(reading->wall - reading->offset.value_or(minutes(0))));
}

}
