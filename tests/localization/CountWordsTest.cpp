// Russian plural forms by count.
#include "localization/CountWords.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

TEST(CountWords, ChoosesTheRussianFormByTheLastDigits)
{
    const std::string one = "этикетка";
    const std::string few = "этикетки";
    const std::string many = "этикеток";
    // The last two digits go before the last one: 21 takes the first form, but 111 ends in 11 and
    // takes the third. Negative counts go by their size, so -3 is like 3. The smallest 64-bit
    // value has no positive counterpart, so a plain negation would not do for it.
    const struct {
        std::int64_t count;
        const std::string& word;
    } cases[] = {
        {1, one}, {21, one}, {101, one}, {2, few}, {4, few}, {22, few}, {104, few}, {0, many}, {5, many},
        {11, many}, {12, many}, {14, many}, {111, many}, {112, many}, {20, many}, {-1, one}, {-3, few},
        {-11, many}, {std::numeric_limits<std::int64_t>::min(), many}, // ...808
        {std::numeric_limits<std::int64_t>::max(), many},              // ...807
    };
    for (const auto& row : cases) {
        EXPECT_EQ(Tamsel::CountWords::Word(row.count, one, few, many), row.word) << row.count;
    }
}

}
