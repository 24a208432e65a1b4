// Finding a label-printer route: sizes that fit as they are or turned, the chosen queue, the printer
// and its driver language, the explanations why the system route is used, and the link problem.
#include "ZiverPrinterRouteTestSupport.h"
#include "appcore/printers/PrinterLink.h"
#include "appcore/route/ZiverPrinterRoute.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace ZiverPrinterRouteTestSupport;
using Tamsel::PrinterSettings;
using Tamsel::ZiverPrinterRoute;
using Tamsel::ZiverSize;

// Checks how a label-printer route is chosen from label sizes, settings and the printers present,
// why none was chosen, and whether the printer of a chosen route can still be reached. Most tests
// are tables whose rows carry their own source line, which SCOPED_TRACE prints when a row fails.
// An empty optional stands for no route, no reason or no problem, depending on the method asked.
// The catalog is a fake that holds the printers, their states and the result of a port probe, and
// records what was probed.
constexpr const char* FindQueue = "XP-365B";
constexpr const char* Shown = "Xprinter XP-365B";

// Same compares width with width and height with height; Sideways compares each side with the
// other one of the profile. A difference of exactly 0.5 mm still fits: 58.5 × 39.5 matches 58 ×
// 40, while 58.51 × 40 does not.
TEST(ZiverPrinterRouteFind, SameAndSidewaysAllowHalfAMillimetre)
{
    struct Row {
        int line;
        ZiverSize size;
        double profileWidth;
        double profileHeight;
        bool same;
        bool sideways;
    };
    // The last two rows mark the edge of the square rule. For 40.3 × 40 on 40 × 40.4 both ways are
    // within 0.5 mm, yet only Same holds. For 40 × 40.51 on 40.51 × 40 the upright way is off by
    // 0.51 mm, so the label counts as sideways.
    const Row rows[] = {
        {__LINE__, {58, 40}, 58, 40, true, false},
        {__LINE__, {58.5, 39.5}, 58, 40, true, false},
        {__LINE__, {58.51, 40}, 58, 40, false, false},
        {__LINE__, {58, 40.51}, 58, 40, false, false},
        {__LINE__, {58, 40}, 40, 58, false, true},
        {__LINE__, {57.5, 40.5}, 40, 58, false, true},
        {__LINE__, {58, 40.51}, 40, 58, false, false},
        // A square profile is never turned, even when the sides differ within the tolerance.
        {__LINE__, {40, 40}, 40, 40, true, false},
        {__LINE__, {40.3, 40}, 40, 40.4, true, false},
        {__LINE__, {40, 40.51}, 40.51, 40, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        const auto profile = Profile(row.profileWidth, row.profileHeight);
        // Both answers are checked for each row, and no row expects both to be true, so a size
        // that fits upright is not also reported as turned.
        EXPECT_EQ(ZiverPrinterRoute::Same(row.size, profile), row.same);
        EXPECT_EQ(ZiverPrinterRoute::Sideways(row.size, profile), row.sideways);
    }
}

TEST(ZiverPrinterRouteFind, FindsTheLabelPrintersRouteOnlyWhenEverythingFits)
{
    // The profile is 40 mm across and 58 mm along the feed, so a 40 × 58 label goes upright and a
    // 58 × 40 one has to be turned.
    const auto profile = Profile(40, 58);
    const auto zplProfile = Profile(40, 58, PrinterLanguage::Zpl);
    // Two entries share one queue name on purpose. The first has the expected display name and a
    // driver that speaks TSPL; the second would give the wrong name if the search took the last
    // match.
    const std::vector<PrinterDescription> printers {
        Printer("Office", "Офисный"), Printer(FindQueue, Shown, "rastertotspl"), Printer(FindQueue, "Второй с тем же именем")};
    struct Row {
        int line;
        std::vector<ZiverSize> sizes;
        PrinterSettings settings;
        std::vector<PrinterDescription> printers;
        // Empty when no route may be found; otherwise the Turned flag the route must have.
        std::optional<bool> turned;
    };
    // Each row without a route breaks one condition: the sizes, the choice of queue, its profile,
    // its presence among the printers, or the command language. An empty size list gives no route
    // either, although no label in it fails to fit.
    const Row rows[] = {
        {__LINE__, {{40, 58}}, Settings({{FindQueue, profile}}, FindQueue), printers, false},
        {__LINE__, {{58, 40}, {58.4, 40.2}}, Settings({{FindQueue, profile}}, FindQueue), printers, true},
        // Labels of both orientations at once: neither way fits all.
        {__LINE__, {{58, 40}, {40, 58}}, Settings({{FindQueue, profile}}, FindQueue), printers, std::nullopt},
        {__LINE__, {{50, 30}}, Settings({{FindQueue, profile}}, FindQueue), printers, std::nullopt},
        {__LINE__, {}, Settings({{FindQueue, profile}}, FindQueue), printers, std::nullopt},
        // The only profile stands for the label printer.
        {__LINE__, {{40, 58}}, Settings({{FindQueue, profile}}), printers, false},
        {__LINE__, {{40, 58}}, Settings({{FindQueue, profile}, {"Office", profile}}), printers, std::nullopt},
        {__LINE__, {{40, 58}}, Settings({{FindQueue, profile}, {"Office", profile}}, FindQueue), printers, false},
        // A chosen label printer without a profile.
        {__LINE__, {{40, 58}}, Settings({{"Office", profile}}, FindQueue), printers, std::nullopt},
        {__LINE__, {{40, 58}}, Settings({{FindQueue, profile}}, FindQueue), {Printer("Office", "Офисный")}, std::nullopt},
        // FindQueue names are compared exactly.
        {__LINE__, {{40, 58}}, Settings({{FindQueue, profile}}, FindQueue), {Printer("xp-365b", Shown)}, std::nullopt},
        // The driver speaks TSPL, the profile ZPL; a driver that names no language does not stand in the way.
        {__LINE__, {{40, 58}}, Settings({{FindQueue, zplProfile}}, FindQueue), printers, std::nullopt},
        {__LINE__, {{40, 58}}, Settings({{FindQueue, zplProfile}}, FindQueue), {Printer(FindQueue, Shown, "raw")}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        const auto route = ZiverPrinterRoute::Find(row.sizes, row.settings, row.printers);
        // This has to be an ASSERT: the block below dereferences row.turned whenever a route was
        // found, which is valid only if both optionals agree.
        ASSERT_EQ(route.has_value(), row.turned.has_value());
        if (route) {
            EXPECT_EQ(route->Queue, FindQueue);
            // The first printer of the queue names the route.
            EXPECT_EQ(route->DisplayName, Shown);
            // Looks the profile up under the queue again, so a route that took its profile from
            // another queue would fail here.
            EXPECT_EQ(route->Profile, row.settings.Profiles().at(FindQueue));
            EXPECT_EQ(route->Turned, *row.turned);
        }
    }
}

// For is asked about a named queue and ignores which one the settings choose: Office is found
// although the settings choose FindQueue. In the second call the only profile belongs to
// FindQueue; Find would settle on it, but For must return nothing for Office.
TEST(ZiverPrinterRouteFind, ForTakesTheChosenQueueWithoutFallingBackToTheOnlyProfile)
{
    const auto profile = Profile(58, 40);
    const std::vector<PrinterDescription> printers {Printer(FindQueue, Shown), Printer("Office", "Офисный")};
    const std::vector<ZiverSize> sizes {{58, 40}};

    const auto route = ZiverPrinterRoute::For("Office", sizes, Settings({{"Office", profile}}, FindQueue), printers);
    EXPECT_EQ(route, (ZiverPrinterRoute {"Office", "Офисный", profile, false}));
    EXPECT_EQ(ZiverPrinterRoute::For("Office", sizes, Settings({{FindQueue, profile}}), printers), std::nullopt);
}

// Configured takes no sizes and answers for a label of the profile's own size, so the route is
// never turned here. It still needs a profile for the label printer and that printer in the list:
// a chosen queue without a profile, no profiles, or no printers each give nothing.
TEST(ZiverPrinterRouteFind, ConfiguredIsTheLabelPrintersRouteForItsOwnSize)
{
    const auto profile = Profile(58, 40);
    const std::vector<PrinterDescription> printers {Printer(FindQueue, Shown)};

    EXPECT_EQ(ZiverPrinterRoute::Configured(Settings({{FindQueue, profile}}), printers),
        (ZiverPrinterRoute {FindQueue, Shown, profile, false}));
    EXPECT_EQ(ZiverPrinterRoute::Configured(Settings({{"Office", profile}}, FindQueue), printers), std::nullopt);
    EXPECT_EQ(ZiverPrinterRoute::Configured(Settings({}), printers), std::nullopt);
    EXPECT_EQ(ZiverPrinterRoute::Configured(Settings({{FindQueue, profile}}), {}), std::nullopt);
}

TEST(ZiverPrinterRouteFind, WhySystemExplainsAMissingPrinterAndAnotherCommandLanguage)
{
    const auto zplProfile = Profile(58, 40, PrinterLanguage::Zpl);
    const std::vector<ZiverSize> fitting {{58, 40}};
    // Far outside the half millimetre of 58 × 40 in either orientation.
    const std::vector<ZiverSize> other {{100, 150}};
    struct Row {
        int line;
        std::vector<ZiverSize> sizes;
        PrinterSettings settings;
        std::vector<PrinterDescription> printers;
        // The exact text shown to the user, or empty when there is nothing to explain.
        std::optional<std::string> reason;
    };
    // A reason is given only once the sizes fit and the settings lead to one profile. The last
    // three rows have no printers at all and still expect no reason, because there the sizes are
    // missing, the chosen queue has no profile, or two profiles leave the choice open.
    const Row rows[] = {
        {__LINE__, fitting, Settings({{FindQueue, zplProfile}}, FindQueue), {Printer("Office", "Офисный")},
            "Принтер этикеток из настроек сейчас не найден в системе."},
        {__LINE__, fitting, Settings({{FindQueue, zplProfile}}, FindQueue), {Printer(FindQueue, Shown, "rastertotspl")},
            "Язык команд принтера «Xprinter XP-365B» не совпадает с настройками. Откройте «Принтеры»"},
        // A size that does not fit is not explained here.
        {__LINE__, other, Settings({{FindQueue, zplProfile}}, FindQueue), {Printer(FindQueue, Shown, "rastertozpl")}, std::nullopt},
        {__LINE__, fitting, Settings({{FindQueue, zplProfile}}, FindQueue), {Printer(FindQueue, Shown)}, std::nullopt},
        {__LINE__, {}, Settings({{FindQueue, zplProfile}}, FindQueue), {}, std::nullopt},
        {__LINE__, fitting, Settings({{"Office", zplProfile}}, FindQueue), {}, std::nullopt},
        {__LINE__, fitting, Settings({{FindQueue, zplProfile}, {"Office", zplProfile}}), {}, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(ZiverPrinterRoute::WhySystem(row.sizes, row.settings, row.printers), row.reason);
    }
}

// The steps build on one catalog, so their order matters. It starts without printers, which counts
// as lost; then the queue appears, first without a state and then with an empty one, and neither
// is a problem.
TEST(ZiverPrinterRouteFind, LinkProblemWhenThePrinterIsGoneOrOffline)
{
    const ZiverPrinterRoute route {FindQueue, Shown, Profile(58, 40), false};
    FakeCatalog catalog;
    EXPECT_EQ(route.LinkProblem(catalog), Tamsel::ZiverPrintProblem::PrinterLost());

    // The first entry differs from the route's queue only in case and must not be taken for it;
    // the second makes the printer present.
    catalog.printers = {Printer("xp-365b", Shown), Printer(FindQueue, Shown)};
    EXPECT_EQ(route.LinkProblem(catalog), std::nullopt);
    catalog.states[FindQueue] = {};
    EXPECT_EQ(route.LinkProblem(catalog), std::nullopt);
    // The word offline counts even when it is not the first reason. The later capitalised form
    // does not, so the match is case-sensitive.
    catalog.states[FindQueue].Reasons = "paused,offline";
    EXPECT_EQ(route.LinkProblem(catalog), Tamsel::ZiverPrintProblem::PrinterLost());
    catalog.states[FindQueue].Reasons = "Offline";
    EXPECT_EQ(route.LinkProblem(catalog), std::nullopt);
    // A USB printer's port is never probed, even when the probe would fail.
    catalog.probeError = Tamsel::PrinterLink::Refused;
    EXPECT_EQ(route.LinkProblem(catalog), std::nullopt);
    // Shows that the missing problem comes from skipping the probe, not from ignoring its error.
    EXPECT_TRUE(catalog.probed.empty());
}

// The spooler reports a network printer that has gone as an ordinary queue; only its print port tells.
TEST(ZiverPrinterRouteFind, ANetworkPrinterIsLostWhenItsPrintPortTakesNoConnection)
{
    struct Row {
        int line;
        std::string deviceUri;
        // What the fake probe reports; empty means that the connection was accepted.
        std::optional<int> probeError;
        // The spooler is connected to the device, finishing a job.
        bool deviceConnected;
        // The host and port pairs expected to be probed, in order; empty when the port must be
        // left alone.
        std::vector<std::string> probed;
        bool lost;
    };
    // A port in the address wins; otherwise the scheme decides: 9100 for socket, 631 for ipp, 515
    // for lpd. The last two rows set a probe error that must have no effect, since no probe is
    // made.
    const Row rows[] = {
        {__LINE__, "socket://192.168.1.40", std::nullopt, false, {"192.168.1.40:9100"}, false},
        {__LINE__, "socket://192.168.1.40:9101", Tamsel::PrinterLink::Refused, false, {"192.168.1.40:9101"}, true},
        {__LINE__, "ipp://printer.local/ipp/print", Tamsel::PrinterLink::TimedOut, false, {"printer.local:631"}, true},
        {__LINE__, "lpd://10.0.0.7/queue", Tamsel::PrinterLink::HostNotFound, false, {"10.0.0.7:515"}, true},
        // A printer that takes one connection at a time refuses a probe while the spooler holds one.
        {__LINE__, "socket://192.168.1.40", Tamsel::PrinterLink::Refused, true, {}, false},
        // An address without a host and port to probe is not judged.
        {__LINE__, "dnssd://XP-365B._pdl-datastream._tcp.local/", Tamsel::PrinterLink::TimedOut, false, {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        const ZiverPrinterRoute route {FindQueue, Shown, Profile(58, 40), false};
        FakeCatalog catalog;
        catalog.printers = {PrinterDescription({.Queue = FindQueue, .DisplayName = Shown, .DeviceUri = row.deviceUri})};
        catalog.states[FindQueue] = {.DeviceConnected = row.deviceConnected};
        catalog.probeError = row.probeError;
        // The explicit optional gives both branches of the conditional a common type.
        EXPECT_EQ(route.LinkProblem(catalog),
            row.lost ? std::optional(Tamsel::ZiverPrintProblem::PrinterLost()) : std::nullopt);
        // Comparing the whole list also catches a second probe of the same port.
        EXPECT_EQ(catalog.probed, row.probed);
    }
}

}
