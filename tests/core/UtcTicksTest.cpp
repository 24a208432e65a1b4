// Instants as ticks since year 1: the Unix epoch's offset, and a fraction of a tick cut off.
#include "core/measures/UtcTicks.h"

#include <gtest/gtest.h>

#include <chrono>

TEST(UtcTicks, CountsTicksOfAHundredNanosecondsSinceYearOne)
{
    using namespace std::chrono;
    EXPECT_EQ(Orvane::Core::UtcTicks(sys_days {1970y / January / 1}), 621'355'968'000'000'000);
    EXPECT_EQ(Orvane::Core::UtcTicks(sys_days {2000y / January / 1}), 630'822'816'000'000'000);
    EXPECT_EQ(Orvane::Core::UtcTicks(sys_days {2000y / January / 1} + 199ns), 630'822'816'000'000'001);
}
