// The print clock: local wall-clock time from a replaceable provider, the system clock by default.
#include "appcore/printing/PrintClock.h"

#include "core/services/ScopedServices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono;
using Tamsel::PrintClock;

class ClockFixedTime final : public Tamsel::TimeProvider {
public:
    ClockFixedTime(system_clock::time_point instant, seconds offset)
        : instant_(instant)
        , offset_(offset)
    {
    }
    system_clock::time_point UtcNow() const override { return instant_; }
    seconds LocalOffset(system_clock::time_point) const override { return offset_; }

private:
    system_clock::time_point instant_;
    seconds offset_;
};

// Each test replaces the clock of its own set of services only.
class PrintClockTest : public testing::Test {
    const Orvane::Core::ScopedServices services_;
};

TEST_F(PrintClockTest, NowIsTheProvidersInstantMovedByItsOffsetToTheSecond)
{
    struct Row {
        system_clock::time_point instant;
        seconds offset;
        local_seconds local;
    };
    const Row rows[] = {
        // Moscow: the last second of the local day, while UTC is still three hours behind.
        {sys_days{2025y / March / 1} + 20h + 59min + 59s + 750ms, 3h,
            local_days{2025y / March / 1} + 23h + 59min + 59s},
        // West of UTC the local date is still the day before.
        {sys_days{2025y / January / 1} + 2h, -5h, local_days{2024y / December / 31} + 21h},
        // Before 1970 the fraction still rounds down, not toward zero.
        {sys_days{1969y / December / 31} + 23h + 59min + 59s + 500ms, 0s,
            local_days{1969y / December / 31} + 23h + 59min + 59s},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.offset.count());
        PrintClock::Replace(std::make_shared<ClockFixedTime>(row.instant, row.offset));
        EXPECT_EQ(PrintClock::Now(), row.local);
        EXPECT_EQ(PrintClock::UtcNow(), row.instant);
    }
}

TEST_F(PrintClockTest, AReplacedClockIsTheOneEveryThreadReads)
{
    const auto instant = sys_days{2024y / May / 9} + 12h;
    PrintClock::Replace(std::make_shared<ClockFixedTime>(instant, 3h));
    local_seconds seen{};
    std::thread([&seen] { seen = PrintClock::Now(); }).join();
    EXPECT_EQ(seen, local_days{2024y / May / 9} + 15h);
}

TEST_F(PrintClockTest, WithoutAReplacementItIsTheSystemClockInTheLocalZone)
{
    PrintClock::Replace(std::make_shared<ClockFixedTime>(sys_days{2000y / January / 1}, 0s));
    PrintClock::Replace(nullptr);
    const auto before = system_clock::now();
    const auto utc = PrintClock::UtcNow();
    const auto local = PrintClock::Now();
    const auto after = system_clock::now();
    EXPECT_LE(before, utc);
    EXPECT_LE(utc, after);
    // Whatever the zone, local time is UTC moved by whole quarter hours, at most 14 hours (give or
    // take the second that may pass between the two readings).
    const auto offset = local.time_since_epoch() - floor<seconds>(utc.time_since_epoch());
    const auto zone = round<minutes>(offset);
    EXPECT_LE(abs(offset - zone), 2s);
    EXPECT_LE(abs(zone), 14h);
    EXPECT_EQ(zone % 15min, 0min) << offset.count();
}

// Remembers the instant it was asked about.
class AskedTime final : public Tamsel::TimeProvider {
public:
    system_clock::time_point UtcNow() const override { return {}; }
    seconds LocalOffset(system_clock::time_point instant) const override
    {
        asked = instant;
        return 3h;
    }

    mutable system_clock::time_point asked;
};

TEST_F(PrintClockTest, TheOffsetOfAnyYearADateHoldsIsAskedAtAnInstantTheClockHolds)
{
    const auto provider = std::make_shared<AskedTime>();
    PrintClock::Replace(provider);

    const sys_seconds inRange = sys_days{2026y / December / 14} + 17h;
    EXPECT_EQ(PrintClock::LocalOffset(inRange), 3h);
    EXPECT_EQ(provider->asked, inRange);

    // Year 1 and year 9999 lie beyond the nanosecond clock: the nearest instant it holds stands in.
    EXPECT_EQ(PrintClock::LocalOffset(sys_days{1y / January / 1}), 3h);
    EXPECT_LT(provider->asked, sys_days{1678y / January / 1});
    EXPECT_EQ(PrintClock::LocalOffset(sys_days{9999y / December / 31} + 23h + 59min + 59s), 3h);
    EXPECT_GT(provider->asked, sys_days{2262y / January / 1});
}

}
