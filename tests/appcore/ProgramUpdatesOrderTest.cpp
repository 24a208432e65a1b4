// Release order, newer releases, and the texts made from releases and sizes.
#include "appcore/updates/ProgramUpdates.h"
#include "core/services/ScopedServices.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Tamsel::ProgramUpdates;
using Version = ProgramUpdates::Version;

TEST(ProgramUpdatesOrderTest, ReleaseOrderReadsTwoToFourParts)
{
    const struct {
        const char* text;
        std::optional<Version> order;
    } rows[] = {
        {"2.1.7", Version {2, 1, 0, 7}},
        {"2.1.0.7", Version {2, 1, 0, 7}},
        {"1.0.1128", Version {1, 0, 0, 1128}},
        {"01.2.3.4", Version {1, 2, 3, 4}},
        {"2147483647.0.0.0", Version {2147483647, 0, 0, 0}},
        {"2.1", std::nullopt},
        {"2", std::nullopt},
        {"", std::nullopt},
        {"1.2.3.4.5", std::nullopt},
        {"1..3", std::nullopt},
        {"1.2.3.", std::nullopt},
        {".1.2.3", std::nullopt},
        {"1.-2.3", std::nullopt},
        {"1.+2.3", std::nullopt},
        {"1.2.3 ", std::nullopt},
        {"1.2.x", std::nullopt},
        {"2147483648.0.0", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(ProgramUpdates::ReleaseOrder(row.text), row.order);
    }
}

TEST(ProgramUpdatesOrderTest, NewerNeedsAGreaterVersionAndAGreaterBuild)
{
    const auto installed = ProgramUpdates::ReleaseOrder("1.0.1128");
    const struct {
        const char* release;
        bool newer;
    } rows[] = {
        {"1.0.1129", true},
        {"1.0.0.1129", true},
        {"1.1.1129", true},
        {"1.1.1128", false},  // the build number did not go up
        {"2.0.0.5", false},   // nor here
        {"1.0.1128", false},
        {"1.0.1127", false},
        {"0.9.9999", false},  // a higher build, an older version
        {"1.0", false},
        {"nonsense", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.release);
        EXPECT_EQ(ProgramUpdates::NewerRelease(ProgramUpdates::ReleaseOrder(row.release), installed), row.newer);
    }
    EXPECT_FALSE(ProgramUpdates::NewerRelease(ProgramUpdates::ReleaseOrder("1.0.1129"), std::nullopt));
}

TEST(ProgramUpdatesOrderTest, MegabytesRoundToTheNearestWholeOne)
{
    const struct {
        std::int64_t bytes;
        const char* text;
    } rows[] = {
        {0, "0 МБ"},
        {524'287, "0 МБ"},
        {524'288, "1 МБ"},
        {1'572'863, "1 МБ"},
        {1'572'864, "2 МБ"},
        {-1, "0 МБ"},
        {-5'000'000, "0 МБ"},
        {std::numeric_limits<std::int64_t>::max(), "8796093022208 МБ"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bytes);
        EXPECT_EQ(ProgramUpdates::Megabytes(row.bytes), row.text);
    }
}

TEST(ProgramUpdatesOrderTest, TitleShowsTheDisplayVersionWhenThereIsOne)
{
    Tamsel::UpdateRelease release;
    release.Version = "1.0.1129";
    EXPECT_EQ(ProgramUpdates::Title(release), "Ziver Quorin 1.0.1129");
    release.DisplayVersion = "1.0.11";
    EXPECT_EQ(ProgramUpdates::Title(release), "Ziver Quorin 1.0.11");
}

TEST(ProgramUpdatesOrderTest, ServerHostFallsBackToTheVendorsForASourceThatIsNoAddress)
{
    const Orvane::Core::ScopedServices services;
    const struct {
        const char* source;
        const char* host;
    } rows[] = {
        {"https://updates.ziver-quorin.ru/updates", "updates.ziver-quorin.ru"},
        {"https://127.0.0.1:8443/updates", "127.0.0.1"},
        {"https://user:secret@Mirror.Example/updates", "mirror.example"},
        {"https://[::1]:8443/updates", "[::1]"},
        {"updates.example/updates", "updates.ziver-quorin.ru"},
        {"https:///updates", "updates.ziver-quorin.ru"},
        {"", "updates.ziver-quorin.ru"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.source);
        Tamsel::UpdateSetup setup;
        setup.source = row.source;
        ProgramUpdates::Configure(setup);
        EXPECT_EQ(ProgramUpdates::ServerHost(), row.host);
    }
    EXPECT_EQ(ProgramUpdates::Platform(), "linux");
    EXPECT_EQ(ProgramUpdates::RuntimeId(), "linux-x64");
}

}
