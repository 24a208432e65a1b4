// The rectangle index on lists no real symbol produces: no symbol comes near its budget of a million rectangles.
#include "RectangleIndex.h"

#include <gtest/gtest.h>

#include <zint.h>

#include <vector>

namespace TamselZint {
namespace {

// A list of count zint rectangles, linked in order.
std::vector<zint_vector_rect> LinkedList(std::size_t count)
{
    std::vector<zint_vector_rect> rects(count);
    // Writing i + 1 < count keeps a count of 0 from wrapping, as count - 1 would. The last next
    // stays null, because the vector zeroes its elements, and that ends the list.
    for (std::size_t i = 0; i + 1 < count; ++i)
        rects[i].next = &rects[i + 1];
    // The links point into the vector's own buffer. Returning it hands that buffer over, while a
    // copy or a later growth would leave them pointing at the old one.
    return rects;
}

TEST(RectangleIndex, EmptyListGivesCountZeroAndNoEntries)
{
    RectangleIndex index;
    EXPECT_EQ(index.Build(nullptr), RectangleIndex::Outcome::Built);
    EXPECT_EQ(index.Count(), 0);
    EXPECT_EQ(index.At(0), nullptr);
}

TEST(RectangleIndex, EntriesFollowListOrderWithinTheBudget)
{
    std::vector<zint_vector_rect> rects = LinkedList(RectangleIndex::kBudget);
    RectangleIndex index;
    ASSERT_EQ(index.Build(rects.data()), RectangleIndex::Outcome::Built);
    ASSERT_EQ(index.Count(), RectangleIndex::kBudget);
    for (const std::int32_t i : {0, 1, 2, RectangleIndex::kBudget / 2, RectangleIndex::kBudget - 1})
        EXPECT_EQ(index.At(i), &rects[static_cast<std::size_t>(i)]) << i;
    // Valid indexes run from 0 to kBudget - 1, so these are the nearest misses on either side.
    EXPECT_EQ(index.At(RectangleIndex::kBudget), nullptr);
    EXPECT_EQ(index.At(-1), nullptr);
}

TEST(RectangleIndex, ListBeyondTheBudgetIsCountedToOneMoreAndNotIndexed)
{
    std::vector<zint_vector_rect> rects = LinkedList(RectangleIndex::kBudget + 5);
    RectangleIndex index;
    EXPECT_EQ(index.Build(rects.data()), RectangleIndex::Outcome::OverBudget);
    // The list is five over the budget but the count only one over: it tells that there are too
    // many, not how many.
    EXPECT_EQ(index.Count(), RectangleIndex::kBudget + 1);
    EXPECT_EQ(index.At(0), nullptr);
    EXPECT_EQ(index.At(RectangleIndex::kBudget), nullptr);
}

}
}
