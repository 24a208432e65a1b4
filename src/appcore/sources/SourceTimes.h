// How the times of sources are shown: local time on the program's clock (replaceable through
// PrintClock), digits as ru-RU writes them.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace Tamsel {

class SourceTimes {
public:
    using Instant = std::chrono::sys_seconds;

    SourceTimes() = delete;

    // "dd.MM в HH:mm", with a no-break space after "в".
    static std::string Stamp(Instant instant);
    // "в HH:mm" today, else "dd.MM в HH:mm" (ordinary blanks).
    static std::string When(Instant instant);
    // "dd.MM, HH:mm", as problem texts tell the age of the shown data.
    static std::string Shown(Instant instant);
    // The local date "yyyy-MM-dd" now, which marks a label record used.
    static std::string Today();
    // The clock's time now as Unix milliseconds.
    static std::int64_t NowMs();
    static Instant FromMs(std::int64_t ms);
};

}
