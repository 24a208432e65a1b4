// The print entry's decisions without windows: which route the labels take for each kind of
// printer, why a chosen target cannot print now, the labels a stopped direct run counts, and the
// plan and page-range checks.
#include "PrinterSettingsStoreTestSupport.h"
#include "PrintTargetsTestSupport.h"
#include "ZiverPrinterRouteTestSupport.h"

#include "appcore/printers/PrinterLink.h"
#include "appcore/targets/PrintAdapters.h"
#include "core/services/TamselError.h"
#include "platform/IoError.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace PrintEntryRulesTesting {

using Tamsel::PrintAdapters;
using Tamsel::PrintTarget;
using Tamsel::PrinterQueueState;
using Tamsel::ZiverPrintCommandsResult;
using Tamsel::ZiverPrintProblem;
using Tamsel::ZiverSize;
using ZiverPrinterRouteTestSupport::FakeCatalog;
using ZiverPrinterRouteTestSupport::Printer;
using ZiverPrinterRouteTestSupport::Profile;

// The same name serves as the key of the saved profile and as the queue listed by the catalog; the
// rows that expect a route rely on the two matching.
constexpr const char* Queue = "XP-365B";

// Every page gets the same digest, so plans from here differ only in page sizes until a test
// alters a page itself.
Tamsel::SoftwarePrintPlan Plan(const std::vector<ZiverSize>& sizes)
{
    std::vector<Tamsel::PrintPagePlan> pages;
    for (const ZiverSize& size : sizes) {
        pages.push_back({.WidthMM = size.WidthMm, .HeightMM = size.HeightMm, .SceneDigest = "d"});
    }
    return {.Pages = std::make_shared<const std::vector<Tamsel::PrintPagePlan>>(std::move(pages))};
}

// "none", or the user text of the failure.
std::string FailureOf(const std::function<void()>& call)
{
    // The coded catch comes first so that such a failure is told by its code, as with
    // OPERATION_STAGING_CAP, while other standard exceptions give their message. Anything not
    // derived from std::exception passes through and fails the test.
    try {
        call();
    } catch (const Tamsel::TamselError& coded) {
        return coded.Code();
    } catch (const std::exception& failure) {
        return failure.what();
    }
    return "none";
}

TEST(PrintEntryRoute, EachKindOfPrinterTakesItsRoute)
{
    const std::vector<ZiverSize> labels {{58, 40}, {58, 40}};
    struct Row {
        // Taken from __LINE__ in the row itself, so the trace of a failed check leads to the table
        // row and not to the shared loop.
        int line;
        std::string what;
        // The saved profile of the queue; the queue is the label printer of the settings when bound.
        std::optional<Orvane::Print::ZiverPrinterProfile> saved;
        bool bound;
        std::vector<Orvane::Print::PrinterDescription> printers;
        // The queue of the direct route, else none; and the reason of the system route.
        std::optional<std::string> route;
        std::optional<std::string> why;
    };
    // A missing route does not imply a reason: a 100 by 150 roll for 58 by 40 labels, or no
    // profile at all, gives neither, while a vanished label printer or a mismatched command
    // language must be explained.
    const Row rows[] = {
        {__LINE__, "label printer with a profile", Profile(58, 40), true, {Printer(Queue, "Xprinter")}, Queue, {}},
        {__LINE__, "the only profile, not bound", Profile(58, 40), false, {Printer(Queue, "Xprinter")}, Queue, {}},
        {__LINE__, "label printer without a profile", std::nullopt, true, {Printer(Queue, "Xprinter")}, {}, {}},
        {__LINE__, "a roll of another size", Profile(100, 150), true, {Printer(Queue, "Xprinter")}, {}, {}},
        {__LINE__, "an ordinary printer only", std::nullopt, false, {Printer("Office", "Офис")}, {}, {}},
        {__LINE__, "the label printer vanished", Profile(58, 40), true, {Printer("Office", "Офис")}, {},
            "Принтер этикеток из настроек сейчас не найден в системе."},
        {__LINE__, "a driver of the other language", Profile(58, 40), true,
            {Printer(Queue, "Xprinter", "rastertozpl")}, {},
            "Язык команд принтера «Xprinter» не совпадает с настройками. Откройте «Принтеры»"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        SCOPED_TRACE(row.what);
        // A new store for each row keeps a profile or binding saved by one row from deciding the
        // route of the next.
        const PrinterSettingsTesting::StoreFolder settings;
        if (row.saved) {
            settings.store.Update(Queue, *row.saved);
        }
        if (row.bound) {
            settings.store.SetZiverPrinter(Queue);
        }
        FakeCatalog catalog;
        catalog.printers = row.printers;

        const auto route = PrintAdapters::FindRoute(labels, settings.store, catalog);
        EXPECT_EQ(route ? std::optional(route->Queue) : std::nullopt, row.route);
        const std::optional<std::string> why = PrintAdapters::WhySystem(labels, settings.store, catalog);
        // Only the beginning of the reason is compared, as long as the row's text, so a row may
        // leave out the ending. Where the row expects none, an unexpected reason is cut to an
        // empty string, which still differs from nullopt and fails.
        EXPECT_EQ(why ? std::optional(why->substr(0, row.why ? row.why->size() : 0)) : std::nullopt, row.why);
    }
}

TEST(PrintEntryRoute, AnUnreadableSettingsFileStopsTheRouteAndOnlyAFileItCannotParseStopsTheSystemRoute)
{
    FakeCatalog catalog;
    catalog.printers = {Printer(Queue, "Xprinter")};
    const std::vector<ZiverSize> labels {{58, 40}};
    struct Row {
        int line;
        std::string text;
        // True when WhySystem returns normally, with no reason, despite the bad file; false when
        // its exception reaches the caller. In the false case the inner comparison never runs, and
        // only the outer one judges the row.
        bool systemRouteAsks;
    };
    const Row rows[] = {
        {__LINE__, "{not json", false},
        {__LINE__, R"({"version":99,"printers":{}})", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        const PrinterSettingsTesting::StoreFolder settings;
        // The text goes straight into the settings file, since neither row is something the store
        // would save through its own updates.
        settings.Write(row.text);
        // Both rows must fail in both calls, but the wording is left open: only the absence of an
        // exception is an error here.
        EXPECT_NE(FailureOf([&] { PrintAdapters::FindRoute(labels, settings.store, catalog); }), "none");
        EXPECT_NE(FailureOf([&] { PrintAdapters::ConfiguredRoute(settings.store, catalog); }), "none");
        // A coded failure leaves the question out; malformed text reaches the caller.
        EXPECT_EQ(FailureOf([&] { EXPECT_EQ(PrintAdapters::WhySystem(labels, settings.store, catalog), std::nullopt); })
                == "none",
            row.systemRouteAsks);
    }
}

TEST(PrintEntryReach, TheFirstReasonATargetCannotPrintWins)
{
    using PrintTargetsTesting::NetworkAddress;
    // Each state sets a single field and leaves the others at their defaults, so a row's result
    // can be traced to that one condition.
    const PrinterQueueState stopped {.State = PrinterQueueState::StoppedState};
    const PrinterQueueState rejecting {.Accepting = false};
    const PrinterQueueState offline {.Reasons = PrinterQueueState::OfflineReason};
    const std::string lost = "Принтер «Склад»: нет связи с принтером. Проверьте, что он включён и подключён.";
    const std::string silent
        = "Принтер «Склад» не отвечает по сети. Проверьте, что он включён, или выберите другой принтер.";
    struct Row {
        int line;
        std::string address;
        bool listed;
        std::optional<PrinterQueueState> state;
        // Empty lets the probe succeed; a number is the error the fake catalog reports for it.
        std::optional<int> probeError;
        std::optional<std::string> reason;
        // Order and repeats count. A reachable network printer is asked twice, by the route and
        // then by the entry, whereas a failed first probe ends the check with one address. The lpd
        // row names no port in its address, yet 515 must be probed.
        std::vector<std::string> probed;
    };
    const Row rows[] = {
        {__LINE__, PrintTargetsTesting::UsbAddress, true, {}, {}, {}, {}},
        {__LINE__, PrintTargetsTesting::UsbAddress, true, stopped, {}, Tamsel::PrinterLink::StoppedText(), {}},
        {__LINE__, PrintTargetsTesting::UsbAddress, true, rejecting, {}, Tamsel::PrinterLink::StoppedText(), {}},
        {__LINE__, PrintTargetsTesting::UsbAddress, false, {}, {}, lost, {}},
        {__LINE__, PrintTargetsTesting::UsbAddress, true, offline, {}, lost, {}},
        // The route's own probe finds a silent print port first.
        {__LINE__, NetworkAddress, true, {}, 10061, lost, {"192.0.2.7:9100"}},
        {__LINE__, NetworkAddress, true, {}, {}, {}, {"192.0.2.7:9100", "192.0.2.7:9100"}},
        // While the spooler holds the device only the entry's probe asks the port.
        {__LINE__, NetworkAddress, true, PrinterQueueState {.DeviceConnected = true}, 10060, silent,
            {"192.0.2.7:9100"}},
        {__LINE__, "lpd://192.0.2.8/queue", true, PrinterQueueState {.DeviceConnected = true}, {}, {},
            {"192.0.2.8:515"}},
        // A web address is not a print port.
        {__LINE__, "http://192.0.2.9/print", true, PrinterQueueState {.DeviceConnected = true}, 10060, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        const auto printer = PrintTargetsTesting::Printer("stock", "Склад", row.address);
        FakeCatalog catalog;
        // An unlisted printer is still passed in the target below, which gives the case of a
        // chosen printer that has since disappeared from the system.
        if (row.listed) {
            catalog.printers = {printer};
        }
        if (row.state) {
            catalog.states["stock"] = *row.state;
        }
        catalog.probeError = row.probeError;
        // The direct and the system route must give the same reason and make the same probes, so
        // each row is run for both.
        for (const bool direct : {true, false}) {
            // The catalog is shared by the two passes; without clearing, the second would also
            // show the addresses probed by the first.
            catalog.probed.clear();
            const PrintTarget target({.Printer = printer, .Direct = direct});
            EXPECT_EQ(PrintAdapters::Unreachable(target, catalog), row.reason);
            EXPECT_EQ(catalog.probed, row.probed);
        }
    }
}

TEST(PrintEntryCount, AnUndeliveredBatchCountsWholeAndNothingElseDoes)
{
    struct Row {
        int line;
        ZiverPrintCommandsResult result;
        std::int32_t counted;
    };
    // With an undelivered batch the expected count is 500 above the labels handed over, but never
    // above the job: 120 gives 620, and 700 gives 1000 rather than 1200. For the other outcomes
    // Handed is the count as it stands, even when the run was stopped or failed.
    const Row rows[] = {
        {__LINE__, {.Problem = ZiverPrintProblem::Undelivered("нет ответа"), .Handed = 120}, 620},
        {__LINE__, {.Problem = ZiverPrintProblem::Undelivered("нет ответа"), .Handed = 700}, 1000},
        {__LINE__, {.Problem = ZiverPrintProblem::NotSent("нет бумаги"), .Handed = 120}, 120},
        {__LINE__, {.Problem = ZiverPrintProblem::PrinterLost(), .Handed = 0}, 0},
        {__LINE__, {.Problem = ZiverPrintProblem::Stopped(), .Handed = 500}, 500},
        {__LINE__, {.Problem = std::nullopt, .Handed = 1000}, 1000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(PrintAdapters::Counted(row.result, 1000), row.counted);
    }
}

TEST(PrintEntryPlan, PlansAreCheckedForPagesTheStagingCapAndOneLabelSize)
{
    EXPECT_EQ(FailureOf([] { PrintAdapters::CheckPages(Plan({})); }), "Пустой план печати");
    EXPECT_EQ(FailureOf([] { PrintAdapters::CheckPages(Plan({{58, 40}})); }), "none");
    // The cap is inclusive: 131072 pages pass, and one more is refused with the code instead of a
    // message.
    EXPECT_EQ(FailureOf([] { PrintAdapters::CheckPages(Plan(std::vector<ZiverSize>(131'072, {58, 40}))); }), "none");
    EXPECT_EQ(FailureOf([] { PrintAdapters::CheckPages(Plan(std::vector<ZiverSize>(131'073, {58, 40}))); }),
        "OPERATION_STAGING_CAP");

    const std::string mixed = "В одном задании этикетки разного размера: напечатайте их по отдельности.";
    // Half a millimetre from the first page is still the same size, in width or height. The second
    // and third pages are 0.9 mm apart in width and pass, so a check of neighbouring pages against
    // that tolerance would break this; 58.6 against 58 is refused.
    EXPECT_EQ(FailureOf([] { PrintAdapters::CheckOneSize(Plan({{58, 40}, {58.4, 40.3}, {57.5, 40.5}})); }), "none");
    EXPECT_EQ(FailureOf([] { PrintAdapters::CheckOneSize(Plan({{58, 40}, {58, 41}})); }), mixed);
    EXPECT_EQ(FailureOf([] { PrintAdapters::CheckOneSize(Plan({{58, 40}, {58.6, 40}})); }), mixed);

    auto identical = Plan({{58, 40}, {58, 40}});
    EXPECT_TRUE(PrintAdapters::Identical(identical));
    // The plan holds its pages as const behind a shared pointer, so changing one takes a copy and
    // a new pointer. Sizes stay equal here: the digest alone must make the pages differ.
    std::vector<Tamsel::PrintPagePlan> pages = *identical.Pages;
    pages[1].SceneDigest = "e";
    identical.Pages = std::make_shared<const std::vector<Tamsel::PrintPagePlan>>(pages);
    EXPECT_FALSE(PrintAdapters::Identical(identical));
}

TEST(PrintEntryPlan, PageNumbersAreDigitsFromOneToThePageCount)
{
    const std::string bad = "Страница должна быть целым числом 1–70000";
    struct Row {
        int line;
        std::string first;
        std::string last;
        std::string outcome;
    };
    // The value 65536 guards against a page number squeezed into 16 bits, and 99999999999 against
    // one that overflows 32 bits. A digit from another script is refused like a space, sign or
    // point. In the last row both numbers are valid, so only their order is at fault and the
    // message differs.
    const Row rows[] = {
        {__LINE__, "1", "70000", "1-70000"},
        {__LINE__, "65536", "65536", "65536-65536"},
        {__LINE__, "0", "5", bad},
        {__LINE__, " 1", "5", bad},
        {__LINE__, "1.0", "5", bad},
        {__LINE__, "", "5", bad},
        {__LINE__, "-1", "5", bad},
        {__LINE__, "70001", "70001", bad},
        {__LINE__, "1", "99999999999", bad},
        {__LINE__, "١", "5", bad},
        {__LINE__, "5", "3", "Первая страница должна быть не больше последней"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        // Success and refusal end in one string, so a single comparison covers both. Only
        // InvalidDataError is turned into text; another exception type fails the test.
        std::string outcome;
        try {
            const auto [first, last] = PrintAdapters::PageRange({{"first", row.first}, {"last", row.last}}, 70000);
            outcome = std::to_string(first) + "-" + std::to_string(last);
        } catch (const Tamsel::InvalidDataError& refused) {
            outcome = refused.what();
        }
        EXPECT_EQ(outcome, row.outcome);
    }
}

}
