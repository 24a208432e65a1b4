/*
 * Checks that CultureNumbers::AtMost writes a double with a decimal comma, no digit grouping and
 * at most the given decimals, and that a negative value rounded to zero loses its sign.
 */
#include "core/text/CultureNumbers.h"

#include <gtest/gtest.h>

namespace Orvane::Core {
namespace {

TEST(CultureNumbersTest, AtMostDropsTrailingZerosAndRoundsHalvesAwayFromZero)
{
    struct Case {
        double Value;
        int Decimals;
        const char* Text;
    };
    for (const Case& c : {Case {12.5, 3, "12,5"}, Case {125, 0, "125"}, Case {0.125, 2, "0,13"}, Case {-0.125, 2, "-0,13"},
             Case {2.5, 0, "3"}, Case {-0.0001, 2, "0"}, Case {58, 2, "58"}, Case {1.23456789, 9, "1,23456789"},
             Case {1234567, 2, "1234567"}}) {
        EXPECT_EQ(CultureNumbers::AtMost(c.Value, c.Decimals), c.Text) << c.Value << " / " << c.Decimals;
    }
}

}
}
