// A catalogue loaded once on first use, with failed loads tried again.
#include "localization/CatalogueCache.h"

#include <gtest/gtest.h>

#include <stdexcept>

using Orvane::Localization::Catalogue;
using Orvane::Localization::CatalogueCache;

TEST(CatalogueCacheTest, LoadsOnFirstUseOnly)
{
    int loads = 0;
    CatalogueCache cache([&] {
        ++loads;
        return Catalogue{{"ru", {{"a", "б"}}}};
    });
    EXPECT_EQ(loads, 0);
    // The first Get runs the loader and the second hands back the same stored object, so loads
    // stays at 1 and both addresses are equal.
    const Catalogue& first = cache.Get();
    const Catalogue& second = cache.Get();
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first.at("ru").at("a"), "б");
}

TEST(CatalogueCacheTest, FailedLoadPassesOnAndIsTriedAgain)
{
    int loads = 0;
    CatalogueCache cache([&] {
        // The counter rises before the check, so attempts 1 and 2 throw and attempt 3 returns; the
        // last Get below is served from the kept catalogue.
        if (++loads < 3) {
            throw std::runtime_error("not yet");
        }
        return Catalogue{{"ru", {}}};
    });
    EXPECT_THROW(cache.Get(), std::runtime_error);
    EXPECT_THROW(cache.Get(), std::runtime_error);
    EXPECT_EQ(cache.Get().count("ru"), 1u);
    cache.Get();
    EXPECT_EQ(loads, 3);
}
