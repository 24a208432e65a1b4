// The automatic print density: which profile gives it, the fallback and the three-second cache.
#include "PrinterSettingsStoreTestSupport.h"

#include "appcore/printersettings/AutomaticDensity.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace PrinterSettingsTesting;
using namespace std::chrono_literals;
using Tamsel::AutomaticDensity;

// Copies the field values of the example profile and changes just the dpi, so profiles built here
// differ in nothing but density.
Orvane::Print::ZiverPrinterProfile ProfileAt(std::int32_t dpi)
{
    auto fields = ExampleProfile().Values();
    fields.Dpi = dpi;
    return Orvane::Print::ZiverPrinterProfile(fields);
}

class AutomaticDensityTest : public ::testing::Test {
protected:
    StoreFolder files;
    // The lambda below reads this member at each call, so a test moves time by adding to it. The
    // store and the clock stand before density because its constructor is given both.
    std::chrono::steady_clock::time_point now{1h};
    AutomaticDensity density{files.store, [this] { return now; }};
};

TEST_F(AutomaticDensityTest, ChoosesTheBoundPrinterElseTheOnlyProfileElseTheFallback)
{
    struct Case {
        const char* name;
        Tamsel::PrinterProfiles profiles;
        std::optional<std::string> bound;
        std::int32_t dpi;
    };
    const Case cases[] = {
        {"one profile, no printer bound", {{ExampleQueue, ProfileAt(300)}}, std::nullopt, 300},
        {"one profile, another printer bound", {{ExampleQueue, ProfileAt(300)}}, "Other", 300},
        {"two profiles, one bound", {{ExampleQueue, ProfileAt(300)}, {"Other", ProfileAt(600)}}, "Other", 600},
        {"two profiles, none bound", {{ExampleQueue, ProfileAt(300)}, {"Other", ProfileAt(600)}}, std::nullopt, 203},
        {"no profiles", {}, ExampleQueue, 203},
    };
    for (const Case& row : cases) {
        files.store.Save(row.profiles, row.bound);
        // The clock stands still in this loop. Without dropping the cached answer, the third row
        // would still get the 300 of the first instead of 600.
        density.Forget();
        EXPECT_EQ(density.Dpi(), row.dpi) << row.name;
    }
}

TEST_F(AutomaticDensityTest, NoFileOrADamagedOneGivesTheFallback)
{
    EXPECT_EQ(density.Dpi(), 203);
    // The text ends where the value of "printers" should start, so it is not valid JSON.
    files.Write("{\"version\": 1, \"printers\": ");
    density.Forget();
    EXPECT_EQ(density.Dpi(), 203);
}

TEST_F(AutomaticDensityTest, ReadsTheFileAtMostOnceInThreeSeconds)
{
    files.store.Save({{ExampleQueue, ProfileAt(300)}}, std::nullopt);
    EXPECT_EQ(density.Dpi(), 300);
    files.store.Save({{ExampleQueue, ProfileAt(600)}}, std::nullopt);
    // At 2999 ms the old 300 is still given although the file already holds 600. One more
    // millisecond makes exactly 3000, which counts as expired.
    now += 2999ms;
    EXPECT_EQ(density.Dpi(), 300) << "read again within the cache time";
    now += 1ms;
    EXPECT_EQ(density.Dpi(), 600);
}

TEST_F(AutomaticDensityTest, AFailedReadIsCachedLikeASuccess)
{
    files.Write("not json");
    EXPECT_EQ(density.Dpi(), 203);
    files.store.Save({{ExampleQueue, ProfileAt(300)}}, std::nullopt);
    // One second is inside the cache time, so 203 here comes from the remembered failure, not from
    // the file, which is valid by now.
    now += 1s;
    EXPECT_EQ(density.Dpi(), 203);
    density.Forget();
    EXPECT_EQ(density.Dpi(), 300);
}

}
