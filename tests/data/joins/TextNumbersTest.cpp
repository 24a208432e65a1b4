// Texts numbered in the order they came, found again exactly: no two texts share a number however
// alike they are, and growing the table loses none.
#include "data/joins/TextNumbers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Tamsel::Joins::TextNumbers;

TEST(TextNumbers, TextsThatDifferOnlyInCaseOrSpaceHaveNumbersOfTheirOwn)
{
    TextNumbers numbers;
    const std::vector<std::string> texts{"A1", "a1", "A1 ", " A1", "", "Ё", "ё", "Е"};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(numbers.Add(texts[i]), std::make_pair(i, true));
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(numbers.Add(texts[i]), std::make_pair(i, false));
        EXPECT_EQ(numbers.Find(texts[i]), i);
        EXPECT_EQ(numbers.Text(i), texts[i]);
    }
    EXPECT_EQ(numbers.Find("A"), std::nullopt);
    EXPECT_EQ(numbers.size(), texts.size());
}

TEST(TextNumbers, EveryTextIsFoundAfterTheTableGrewManyTimes)
{
    // Sized for none, so that 50,000 texts pass through every growth.
    TextNumbers numbers;
    constexpr std::size_t Count = 50'000;
    for (std::size_t i = 0; i < Count; ++i) {
        ASSERT_EQ(numbers.Add("46" + std::to_string(10'000'000'000 + i)).first, i);
    }
    for (std::size_t i = 0; i < Count; ++i) {
        ASSERT_EQ(numbers.Find("46" + std::to_string(10'000'000'000 + i)), i) << i;
    }
    EXPECT_EQ(numbers.Find("46" + std::to_string(10'000'000'000 + Count)), std::nullopt);
}

}
