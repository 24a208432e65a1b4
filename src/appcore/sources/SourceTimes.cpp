// Source times on the local wall-clock time of the program's clock: formatted through ICU in ru-RU, the
// plain date by hand.
#include "appcore/sources/SourceTimes.h"

#include "appcore/printing/PrintClock.h"

#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace Tamsel {
namespace {

// The instant moved to its local wall-clock time, formatted as if that were UTC.
std::string FormatSourceTime(SourceTimes::Instant instant, const char16_t* pattern)
{
    // The offset is asked for the shown instant, not for now, so a time from the other side of a
    // clock change keeps its own offset.
    const std::chrono::sys_seconds local = instant + PrintClock::LocalOffset(instant);
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(icu::UnicodeString(pattern), icu::Locale("ru", "RU"), status);
    // ICU reports a failed construction through the status instead of throwing, so it has to be
    // tested before the formatter is used.
    if (U_FAILURE(status)) {
        throw std::runtime_error("ICU date format: " + std::string(u_errorName(status)));
    }
    // The value is already shifted to local time. A formatter left on its default zone would shift
    // it a second time. The formatter takes ownership of the zone.
    format.adoptTimeZone(icu::TimeZone::createTimeZone(u"UTC"));
    icu::UnicodeString text;
    // UDate is a count of milliseconds since the Unix epoch, while the instant counts seconds.
    format.format(static_cast<UDate>(local.time_since_epoch().count()) * 1000.0, text);
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

std::chrono::sys_days SourceLocalDay(SourceTimes::Instant instant)
{
    // The offset is added before the cut to days: 22:30 UTC at +3 hours is 01:30 of the next day.
    // Floor also keeps times before 1970 on the right day, where truncation would move them one
    // day forward.
    return std::chrono::floor<std::chrono::days>(instant + PrintClock::LocalOffset(instant));
}

SourceTimes::Instant SourceClockNow()
{
    return std::chrono::floor<std::chrono::seconds>(PrintClock::UtcNow());
}

}

std::string SourceTimes::Stamp(Instant instant)
{
    // Quotes mark literal text in an ICU pattern; the no-break space stays outside them and is
    // copied as it is.
    return FormatSourceTime(instant, u"dd.MM 'в'\u00A0HH:mm");
}

std::string SourceTimes::When(Instant instant)
{
    // Calendar days are compared, not elapsed time: just after midnight, a time from a few minutes
    // earlier is already shown with its date.
    if (SourceLocalDay(instant) == SourceLocalDay(SourceClockNow())) {
        return FormatSourceTime(instant, u"'в' HH:mm");
    }
    return FormatSourceTime(instant, u"dd.MM 'в' HH:mm");
}

std::string SourceTimes::Shown(Instant instant)
{
    return FormatSourceTime(instant, u"dd.MM, HH:mm");
}

std::string SourceTimes::Today()
{
    // Without a date formatter: the data panel asks on every refresh.
    const std::chrono::year_month_day day(SourceLocalDay(SourceClockNow()));
    char text[16];
    // The zero padding makes these texts sort by day when compared as plain strings.
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
        static_cast<unsigned>(day.day()));
    return text;
}

std::int64_t SourceTimes::NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(PrintClock::UtcNow().time_since_epoch()).count();
}

SourceTimes::Instant SourceTimes::FromMs(std::int64_t ms)
{
    // Floor drops the part below a second towards the past: 1999 ms gives second 1, and -1 ms
    // gives second -1, not 0.
    return std::chrono::floor<std::chrono::seconds>(std::chrono::sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(ms)));
}

}
