// The texts of the home window's rows: sizes in the chosen units with a decimal comma, and the
// opening dates against a fixed present in local time.
#include "HomeFixture.h"

#include <filesystem>

namespace HomeWindowTextsTests {

using HomeTestSupport::HomeFixture;
using HomeTestSupport::LocalMoment;
using Tamsel::HomeWindow;

TEST(HomeWindowSizeTest, ThreeDecimalsAtMostWithTheUnitCaption)
{
    struct Case {
        double widthMm;
        double heightMm;
        Tamsel::RecentUnits units;
        const char* expected;
    };
    // The second value of a unit is its length in millimetres: 58 / 10 gives 5,8 and 40 / 10 gives
    // 4, with trailing zeros dropped. Thousands are not grouped, and 0.0004 rounds to a plain 0.
    for (const Case& c : std::vector<Case>{{58, 40, {"дюйм", 25.4}, "2,283 × 1,575 дюйм"},
             {58.5, 40, {"мм", 1}, "58,5 × 40 мм"}, {58, 40, {"см", 10}, "5,8 × 4 см"},
             {1234.5, 0.0004, {"мм", 1}, "1234,5 × 0 мм"}}) {
        EXPECT_EQ(HomeWindow::Size(c.widthMm, c.heightMm, c.units), QString::fromUtf8(c.expected)) << c.expected;
    }
}

TEST(HomeWindowDateTest, TodayYesterdayOrTheDayAndShortMonth)
{
    // Half past midnight separates calendar days from spans of 24 hours: 23:59 on the 13th is only
    // 31 minutes back and yet yesterday, while 23:59 on the 14th lies ahead and is still today.
    // Other years are shown without the year.
    const auto now = LocalMoment(2026, 3, 14, 0, 30);
    struct Case {
        std::chrono::system_clock::time_point moment;
        const char* expected;
    };
    for (const Case& c : std::vector<Case>{{LocalMoment(2026, 3, 14, 0, 0), "Сегодня"},
             {LocalMoment(2026, 3, 14, 23, 59), "Сегодня"}, {LocalMoment(2026, 3, 13, 23, 59), "Вчера"},
             {LocalMoment(2026, 3, 13, 0, 0), "Вчера"}, {LocalMoment(2026, 3, 12, 23, 59), "12 мар."},
             {LocalMoment(2025, 5, 1), "1 мая"}, {LocalMoment(2027, 12, 31), "31 дек."}}) {
        EXPECT_EQ(HomeWindow::RecentDate(c.moment, now), QString::fromUtf8(c.expected)) << c.expected;
    }
}

using HomeWindowDetailTest = HomeFixture;

TEST_F(HomeWindowDetailTest, AFileWithoutStampShowsItsLastWriteAndTheDayChangesOnActivation)
{
    const std::string stamped = LabelFile("stamped");
    const std::string unstamped = LabelFile("unstamped");
    StoreRecents({stamped});
    // Put first while no home window existed: no opening time of its own.
    Tamsel::RecentDocuments::RememberClosed(profile.Path(), unstamped);
    // Set after the file is written, as writing would stamp it with the real present. The cast
    // gives the moment the file clock's own resolution, which the call expects.
    std::filesystem::last_write_time(unstamped,
        std::chrono::file_clock::from_sys(std::chrono::time_point_cast<std::chrono::file_clock::duration>(
            LocalMoment(2026, 3, 12, 9))));
    Tamsel::HomeWindow& window = OpenHome();
    WaitForPictures();
    const auto& list = window.History().List();
    // The entry without a stamp was remembered last and so comes first; it is placed by that order
    // and not by its older date.
    ASSERT_EQ(list[0].Path, unstamped);
    EXPECT_EQ(Text("home.recents." + list[0].Id + ".detail"), QStringLiteral("58 × 40 мм · 12 мар."));
    EXPECT_EQ(Text("home.recents." + list[1].Id + ".detail"), QStringLiteral("58 × 40 мм · Сегодня"));

    // A day later, the window shown again says so.
    now += std::chrono::hours(24);
    // The clock now reads 15 March against a stamp of the 14th. The new text is expected at once,
    // without waiting for the pictures again.
    window.RefreshMetadata();
    EXPECT_EQ(Text("home.recents." + list[1].Id + ".detail"), QStringLiteral("58 × 40 мм · Вчера"));
}

}
