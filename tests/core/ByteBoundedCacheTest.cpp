// The byte-bounded cache: least recently used out beyond the budget, oversized entries refused,
// replaced entries counted once, new-only stores keeping the cached value, and values released
// when they leave.
#include "core/budgets/ByteBoundedCache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Cache = Orvane::Core::ByteBoundedCache<std::string>;
constexpr std::size_t Overhead = Cache::EntryOverheadBytes;

// An entry of key "k<n>" costs 100 bytes of value, its two-character key and the overhead.
constexpr std::size_t EntryCost = 100 + 2 + Overhead;

std::shared_ptr<const std::string> Value(int n)
{
    return std::make_shared<const std::string>("value " + std::to_string(n));
}

std::string Key(int n)
{
    return "k" + std::to_string(n);
}

TEST(ByteBoundedCache, DropsTheLeastRecentlyUsedBeyondItsBudget)
{
    Cache cache(3 * EntryCost);
    for (int n = 0; n < 3; ++n) {
        EXPECT_TRUE(cache.Store(Key(n), Value(n), 100));
    }
    EXPECT_EQ(cache.Bytes(), 3 * EntryCost);
    // Found again, the first entry is the most recently used: the second leaves for the fourth.
    ASSERT_NE(cache.Find(Key(0)), nullptr);
    EXPECT_TRUE(cache.Store(Key(3), Value(3), 100));
    EXPECT_EQ(cache.Count(), 3u);
    EXPECT_EQ(cache.Bytes(), 3 * EntryCost);
    EXPECT_EQ(*cache.Find(Key(0)), "value 0");
    EXPECT_EQ(cache.Find(Key(1)), nullptr);
    EXPECT_NE(cache.Find(Key(2)), nullptr);
    EXPECT_NE(cache.Find(Key(3)), nullptr);
    // A large entry makes room for itself, however many small ones that takes.
    EXPECT_TRUE(cache.Store(Key(4), Value(4), 2 * EntryCost - 2 - Overhead));
    EXPECT_EQ(cache.Count(), 2u);
    EXPECT_NE(cache.Find(Key(4)), nullptr);
    EXPECT_LE(cache.Bytes(), cache.BudgetBytes());
}

TEST(ByteBoundedCache, AReplacedEntryIsCountedOnce)
{
    Cache cache(2 * EntryCost);
    cache.Store(Key(0), Value(0), 100);
    cache.Store(Key(0), Value(10), 100);
    cache.Store(Key(1), Value(1), 100);
    EXPECT_EQ(cache.Count(), 2u);
    EXPECT_EQ(cache.Bytes(), 2 * EntryCost);
    EXPECT_EQ(*cache.Find(Key(0)), "value 10");
}

TEST(ByteBoundedCache, AnEntryLargerThanTheBudgetIsNotStored)
{
    Cache cache(2 * EntryCost);
    cache.Store(Key(0), Value(0), 100);
    cache.Store(Key(1), Value(1), 100);
    EXPECT_FALSE(cache.Store(Key(2), Value(2), 2 * EntryCost));
    EXPECT_EQ(cache.Find(Key(2)), nullptr);
    EXPECT_EQ(cache.Count(), 2u) << "nothing was evicted for it";
    // Under a cached key, the old value goes all the same: the key no longer answers with it.
    EXPECT_FALSE(cache.Store(Key(0), Value(20), 2 * EntryCost));
    EXPECT_EQ(cache.Find(Key(0)), nullptr);
    EXPECT_EQ(cache.Bytes(), EntryCost);
}

TEST(ByteBoundedCache, StoringNewKeepsTheValueAlreadyCached)
{
    Cache cache(2 * EntryCost);
    EXPECT_TRUE(cache.StoreNew(Key(0), Value(0), 100));
    EXPECT_FALSE(cache.StoreNew(Key(0), Value(10), 100));
    // Oversized, it is refused without dropping the cached value.
    EXPECT_FALSE(cache.StoreNew(Key(0), Value(20), 2 * EntryCost));
    EXPECT_EQ(*cache.Find(Key(0)), "value 0");
    EXPECT_EQ(cache.Bytes(), EntryCost);
    // A new key evicts the least recently used as storing does.
    EXPECT_TRUE(cache.StoreNew(Key(1), Value(1), 100));
    ASSERT_NE(cache.Find(Key(0)), nullptr);
    EXPECT_TRUE(cache.StoreNew(Key(2), Value(2), 100));
    EXPECT_EQ(cache.Find(Key(1)), nullptr);
    EXPECT_NE(cache.Find(Key(0)), nullptr);
    EXPECT_EQ(cache.Bytes(), 2 * EntryCost);
}

TEST(ByteBoundedCache, ValuesLiveOnWithTheirHoldersAndGoWithTheCache)
{
    std::weak_ptr<const std::string> evicted;
    std::weak_ptr<const std::string> kept;
    auto cache = std::make_unique<Cache>(EntryCost);
    {
        auto first = Value(0);
        evicted = first;
        cache->Store(Key(0), std::move(first), 100);
        const auto held = cache->Find(Key(0));
        cache->Store(Key(1), Value(1), 100);
        EXPECT_EQ(cache->Find(Key(0)), nullptr);
        EXPECT_EQ(*held, "value 0") << "a value handed out outlives its entry";
        kept = cache->Find(Key(1));
    }
    EXPECT_TRUE(evicted.expired());
    EXPECT_FALSE(kept.expired());
    cache->Clear();
    EXPECT_TRUE(kept.expired());
    EXPECT_EQ(cache->Count(), 0u);
    EXPECT_EQ(cache->Bytes(), 0u);

    cache->Store(Key(2), Value(2), 100);
    kept = cache->Find(Key(2));
    cache.reset();
    EXPECT_TRUE(kept.expired());
}

}
