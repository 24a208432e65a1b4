// A moment with the local offset it was seen at, in the round-trip text of the run files:
// "2026-12-14T17:31:01.1234567+03:00".
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace Tamsel {

struct OffsetDateTime {
    // Ticks of 100 ns, the precision of the round-trip text.
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

    std::chrono::sys_time<Ticks> instant;
    std::chrono::minutes offset {0};

    // The print clock's present moment with its local offset.
    static OffsetDateTime Now();
    // 0001-01-01T00:00:00 at offset 0: the moment that stands for "none known".
    static OffsetDateTime Smallest();

    // Seven fraction digits and a signed offset of hours and minutes ("+00:00" for UTC).
    std::string RoundTrip() const;
    // Reads "yyyy-MM-ddTHH:mm:ss", an optional fraction of 1 to 7 digits, then "Z" or "±hh:mm";
    // InvalidDataError("неизвестный формат") otherwise.
    static OffsetDateTime Parse(std::string_view text);

    friend bool operator==(const OffsetDateTime&, const OffsetDateTime&) = default;
};

}
