// The turn decision of a print target and the label-printer route it gives a label size.
#include "PrintTargetsTestSupport.h"
#include "PrinterSettingsStoreTestSupport.h"
#include "ZiverPrinterRouteTestSupport.h"

#include "appcore/targets/PrintTarget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace {

using namespace PrintTargetsTesting;
using PrinterSettingsTesting::FailureOf;
using Tamsel::PrintTarget;
using ZiverPrinterRouteTestSupport::Profile;

// Tests when a PrintTarget turns a label on its side and how that choice reaches the printer
// route. Turned weighs the turn choice, the saved roll and the head width; Route uses the result
// to swap width and height in the profile and then applies the job quality. Variants of a target
// are made by copying its fields through Values, changing one and constructing a new target, so
// the original stays as it was.
PrintTarget WithTurn(const PrintTarget& target, const std::string& turn)
{
    PrintTarget::Fields fields = target.Values();
    fields.Turn = turn;
    return PrintTarget(std::move(fields));
}

TEST(PrintTargetTurn, DecidesFromTurnChoiceSavedRollAndHeadWidth)
{
    // Each target isolates one ground for turning: this one has a head width but no saved roll,
    // the next two have a roll but no head width.
    const PrintTarget head108 = DirectTarget(Printer("xp", ZiverModelName), std::nullopt, 108.0);
    const PrintTarget roll40x58 = DirectTarget(Printer("roll", "Roll"), Profile(40, 58));
    const PrintTarget squareish = DirectTarget(Printer("sq", "Square"), Profile(40, 41));
    const PrintTarget system = PrintTarget({.Printer = Printer("office", "Office"), .Turn = PrintTarget::TurnYes});
    struct Row {
        const char* name;
        PrintTarget target;
        double width;
        double height;
        bool turned;
    };
    // With 0.5 mm of tolerance the 108 mm head takes up to 108.5 mm, so 108.4 stays and 108.6
    // turns. 120 x 110 stays because 110 would not fit either. On the 40 x 41 roll, 40.6 x 40.4
    // matches only when turned (40.6 is 0.6 off 40), but its sides differ by just 0.2, so it
    // counts as square and stays.
    const Row rows[] = {
        {"too wide for the head, fits turned", head108, 120, 60, true},
        {"within the head's 0.5 mm tolerance", head108, 108.4, 60, false},
        {"just beyond the tolerance", head108, 108.6, 60, true},
        {"does not fit turned either", head108, 120, 110, false},
        {"fits the head as it is", head108, 100, 150, false},
        {"saved roll in its own direction", roll40x58, 40, 58, false},
        {"saved roll sideways", roll40x58, 58, 40, true},
        {"not the saved roll either way", roll40x58, 30, 20, false},
        // Fits the roll only turned, but the label is square within 0.5 mm.
        {"nearly square label", squareish, 40.6, 40.4, false},
        {"no saved roll and no head width", DirectTarget(Printer("p", "P")), 300, 20, false},
        {"turn no keeps a label too wide", WithTurn(head108, PrintTarget::TurnNo), 120, 60, false},
        {"turn yes turns a label that fits", WithTurn(head108, PrintTarget::TurnYes), 50, 30, true},
        {"turn choice is case-sensitive", WithTurn(head108, "YES"), 50, 30, false},
        {"system targets are never turned", system, 50, 30, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.target.Turned(row.width, row.height), row.turned);
    }
}

TEST(PrintTargetTurn, SameAndRollSidewaysUseHalfAMillimetreInclusive)
{
    // Both sides are off by exactly 0.5 here and still match; in the next line one side at 0.51 is
    // enough to fail.
    EXPECT_TRUE(PrintTarget::Same(Profile(58, 40), 58.5, 39.5));
    EXPECT_FALSE(PrintTarget::Same(Profile(58, 40), 58.51, 40));
    EXPECT_TRUE(DirectTarget(Printer("r", "R"), Profile(40, 58)).RollSideways(58, 40));
    // A label that matches the roll in its own direction is not sideways, and without a saved roll
    // the answer is false as well.
    EXPECT_FALSE(DirectTarget(Printer("r", "R"), Profile(40, 58)).RollSideways(40, 58));
    EXPECT_FALSE(DirectTarget(Printer("r", "R")).RollSideways(58, 40));
}

TEST(PrintTargetRoute, TurnedLabelsSwapTheProfileSizeOfTheDefaultProfile)
{
    // No profile is saved, so Route starts from the default one. 120 mm exceeds the head and 60 mm
    // fits, so the profile becomes 60 wide and 120 high.
    const PrintTarget target = DirectTarget(Printer("xp-queue", ZiverModelName), std::nullopt, 108.0);
    const Tamsel::ZiverPrinterRoute route = target.Route(120, 60);
    EXPECT_EQ(route.Queue, "xp-queue");
    EXPECT_EQ(route.DisplayName, ZiverModelName);
    EXPECT_TRUE(route.Turned);
    EXPECT_EQ(route.Profile.ZiverWidthMm(), 60);
    EXPECT_EQ(route.Profile.ZiverHeightMm(), 120);
    // The known model's own settings, as its default profile proposes them.
    EXPECT_EQ(route.Profile.Id(), "xp-queue");
    EXPECT_EQ(route.Profile.SpeedIps(), 6);
    EXPECT_EQ(route.Profile.Direction(), 1);
}

TEST(PrintTargetRoute, SavedProfileIsSizedToTheLabelAndTakesTheJobQuality)
{
    PrintTarget::Fields fields = DirectTarget(Printer("roll", "Roll"), Profile(40, 58)).Values();
    // The first number is the speed and the second the density, as the checks on the route show.
    fields.JobQuality = PrintTarget::JobQualityOverride {2, 12};
    // The label is 58 x 40 and the roll 40 x 58, so it is turned and its swapped size equals the
    // saved one.
    const Tamsel::ZiverPrinterRoute route = PrintTarget(fields).Route(58, 40);
    EXPECT_TRUE(route.Turned);
    EXPECT_EQ(route.Profile.ZiverWidthMm(), 40);
    EXPECT_EQ(route.Profile.ZiverHeightMm(), 58);
    EXPECT_EQ(route.Profile.SpeedIps(), 2);
    EXPECT_EQ(route.Profile.Density(), 12);
    // Everything else stays as saved.
    EXPECT_EQ(route.Profile.Revision(), Profile(40, 58).Revision());
    EXPECT_EQ(route.Profile.Media(), Orvane::Print::MediaSensing::Gap);
}

TEST(PrintTargetRoute, InvalidProfilesFail)
{
    const PrintTarget saved = DirectTarget(Printer("roll", "Roll"), Profile(40, 58));
    // The target itself is constructed without complaint; the profile is checked when a route is
    // asked for.
    EXPECT_EQ(FailureOf([&] { saved.Route(58, 2); }), "PRINTER_PROFILE:size");
    // With neither a roll nor a head width nothing limits the label beforehand, so 300 mm gets as
    // far as the profile check.
    EXPECT_EQ(FailureOf([&] { DirectTarget(Printer("p", "P")).Route(300, 40); }), "PRINTER_PROFILE:size");
    PrintTarget::Fields fields = saved.Values();
    fields.JobQuality = PrintTarget::JobQualityOverride {13, 8};
    // 40 x 58 is the roll's own size, so the speed of 13 is the only thing left to refuse.
    EXPECT_EQ(FailureOf([&] { PrintTarget(fields).Route(40, 58); }), "PRINTER_PROFILE:speed");
}

TEST(PrintTargetEquality, ComparesEveryStoredMemberWithNaNWidthsEqual)
{
    // NaN is unequal to itself in ordinary comparison, so a plain member-by-member check would
    // find two identical targets different.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const PrintTarget base = DirectTarget(Printer("p", "P"), Profile(58, 40), nan);
    EXPECT_EQ(base, DirectTarget(Printer("p", "P"), Profile(58, 40), nan));
    // From here on each target differs from the base in a single member, so a member dropped from
    // the comparison makes exactly one line fail.
    EXPECT_NE(base, DirectTarget(Printer("p", "P"), Profile(58, 40), 108.0));
    EXPECT_NE(base, DirectTarget(Printer("p", "P", NetworkAddress), Profile(58, 40), nan));
    EXPECT_NE(base, DirectTarget(Printer("p", "P"), Profile(58, 41), nan));
    EXPECT_NE(base, WithTurn(base, PrintTarget::TurnNo));
    PrintTarget::Fields quality = base.Values();
    quality.JobQuality = PrintTarget::JobQualityOverride {4, 8};
    EXPECT_NE(base, PrintTarget(quality));
}

}
