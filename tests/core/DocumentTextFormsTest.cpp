// The text forms of identifiers and dates in stored label documents.
#include "core/document/DateTimeText.h"
#include "core/text/GuidText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

namespace {

using Orvane::Core::DateTimeText;
using Orvane::Core::GuidText;

// The accepted form is five hyphen-joined groups of hex digits, in upper or lower case.
TEST(GuidText, EightFourFourFourTwelve)
{
    EXPECT_TRUE(GuidText::IsValid("3f2b8c1e-6a4d-4e0f-9b7a-2c5d8e1f4a60"));
    EXPECT_TRUE(GuidText::IsValid("3F2B8C1E-6A4D-4E0F-9B7A-2C5D8E1F4A60"));
    // Each string departs from the form in one way: empty, hyphens gone, braces added, a digit
    // short, a digit over, an underscore for a hyphen, the letter g, and a space as the last
    // character. That last one is still 36 characters long, so a length check alone would let it
    // through.
    for (const char* bad : {"", "3f2b8c1e6a4d4e0f9b7a2c5d8e1f4a60", "{3f2b8c1e-6a4d-4e0f-9b7a-2c5d8e1f4a60}",
             "3f2b8c1e-6a4d-4e0f-9b7a-2c5d8e1f4a6", "3f2b8c1e-6a4d-4e0f-9b7a-2c5d8e1f4a600",
             "3f2b8c1e_6a4d-4e0f-9b7a-2c5d8e1f4a60", "3f2b8c1g-6a4d-4e0f-9b7a-2c5d8e1f4a60",
             "3f2b8c1e-6a4d-4e0f-9b7a-2c5d8e1f4a6 "}) {
        EXPECT_FALSE(GuidText::IsValid(bad)) << bad;
    }
}

TEST(GuidText, ManyAtOnceAreVersionFourAndDistinct)
{
    EXPECT_TRUE(GuidText::NewMany(0).empty());
    const std::vector<std::string> guids = GuidText::NewMany(500);
    ASSERT_EQ(guids.size(), 500U);
    for (const std::string& guid : guids) {
        // A fatal assertion, because the lines below index the string at fixed positions and need
        // its full length.
        ASSERT_TRUE(GuidText::IsValid(guid)) << guid;
        // Index 14 opens the third group (8 + 1 + 4 + 1), where a GUID keeps its version digit.
        EXPECT_EQ(guid[14], '4') << guid;
        // Index 19 opens the fourth group, whose top two bits are binary 10 in the standard
        // variant, leaving 8, 9, a or b.
        EXPECT_NE(std::string("89ab").find(guid[19]), std::string::npos) << guid;
        EXPECT_EQ(guid.find_first_of("ABCDEF"), std::string::npos) << guid;
    }
    // A set drops repeats, so equal sizes mean that no two identifiers match.
    EXPECT_EQ(std::set<std::string>(guids.begin(), guids.end()).size(), guids.size());
}

TEST(DateTimeText, LenientCultureFreeForms)
{
    // Seconds, fraction, zone and the whole time part may be left out, and an offset may be
    // +03:00, -0530 or +03. Slash dates that end in the year put the month first.
    for (const char* good : {"2024-03-01T09:30:00Z", "2024-03-01T09:30:00.1234567Z", "2024-03-01T09:30Z",
             "2024-03-01T09:30:00+03:00", "2024-03-01T09:30:00-0530", "2024-03-01T09:30:00+03",
             "2024-03-01 09:30:00", "2024-03-01", "2024/3/1", "2024-02-29", "2000-02-29", "3/1/2024",
             "03/01/2024 17:05", "3/1/2024 5:05 PM", "3/1/2024 12:00:30 AM"}) {
        EXPECT_TRUE(DateTimeText::Accepts(good)) << good;
    }
    // 1900 is refused where 2000 passes, as a century is a leap year only when divisible by 400.
    // 13/1/2024 fails because the first number is the month.
    for (const char* bad : {"", "вчера", "2023-02-29", "1900-02-29", "2024-13-01", "2024-00-10", "2024-04-31",
             "2024-03-01T24:00:00Z", "2024-03-01T09:60Z", "2024-03-01T09:30:00+15:00", "2024-03-01T09:30:00+03:",
             "2024-03-01T", "2024-03-01T09:30:00ZZ", "13/1/2024", "3/1/24", "3/1/2024 13:05 PM", "01.03.2024",
             "2024-03-01T9:30:00.12345678Z", " 2024-03-01"}) {
        EXPECT_FALSE(DateTimeText::Accepts(bad)) << bad;
    }
}

TEST(DateTimeText, WritesUtcToTheWholeSecond)
{
    using namespace std::chrono;
    // 2024-02-29 23:59:59.9999 UTC: the fraction is dropped, never rounded into the next day.
    const sys_time<microseconds> leapDay = sys_days(year(2024) / February / 29) + hours(23) + minutes(59) + seconds(59)
        + microseconds(999'900);
    // The cast brings microseconds to the clock's own tick, which differs between standard
    // libraries. Rounding up would have given 2024-03-01T00:00:00Z.
    EXPECT_EQ(DateTimeText::Utc(time_point_cast<system_clock::duration>(leapDay)), "2024-02-29T23:59:59Z");
    EXPECT_EQ(DateTimeText::Utc(system_clock::time_point {}), "1970-01-01T00:00:00Z");
    EXPECT_TRUE(DateTimeText::Accepts(DateTimeText::Utc(system_clock::now())));
}

}
