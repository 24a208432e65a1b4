// The print target list: which printers are driven directly, their saved profiles, the order of
// the list, the names it shows and the printer remembered for a label size.
#include "FakePrintSpooler.h"
#include "PrinterSettingsStoreTestSupport.h"
#include "PrintTargetsTestSupport.h"
#include "ZiverPrinterRouteTestSupport.h"

#include "appcore/printers/SpoolerPrinters.h"
#include "appcore/targets/PrintAdapters.h"
#include "core/services/TamselError.h"
#include "platform/IoError.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace {

using namespace PrintTargetsTesting;
using Orvane::Print::PrinterLanguage;
using Tamsel::PrintAdapters;
using Tamsel::PrintTarget;
using ZiverPrinterRouteTestSupport::Profile;

// Tests how printer descriptions and saved settings become the list of print targets, and how that
// list is sorted, named and searched. PrintAdapters::Targets takes a callback that lists printers
// and a settings store; TargetName and Remembered then work on the finished list. Most tests pass
// printers in directly, while one goes through a fake spooler whose queues are made by this
// helper. Expected results are written in the sorted order of the list, not in the order of the
// input.
Orvane::Platform::SpoolerQueue TargetQueue(std::string name, std::string deviceUri, std::string driver)
{
    Orvane::Platform::SpoolerQueue queue;
    queue.Name = std::move(name);
    queue.DeviceUri = std::move(deviceUri);
    queue.Driver = std::move(driver);
    return queue;
}

// GoogleTest makes a new fixture for each test, so profiles saved in one test's settings do not
// reach another.
class PrintTargetsTest : public ::testing::Test {
protected:
    std::vector<PrintTarget> Targets(std::vector<PrinterDescription> printers) const
    {
        // The callback refers to the parameter, which is enough because the targets are returned
        // as finished values before it goes out of scope.
        return PrintAdapters::Targets([&printers] { return printers; }, settings.store);
    }
    void Save(const std::string& queue, const Orvane::Print::ZiverPrinterProfile& profile) const
    {
        settings.store.Update(queue, profile);
    }

    static std::vector<std::string> Queues(const std::vector<PrintTarget>& targets)
    {
        std::vector<std::string> queues;
        for (const PrintTarget& target : targets) {
            queues.push_back(target.Queue());
        }
        return queues;
    }

    PrinterSettingsTesting::StoreFolder settings;
};

TEST_F(PrintTargetsTest, DirectRouteFollowsLanguageSavedProfileAndModelKind)
{
    Save("tspl-saved-zpl", Profile(58, 40, PrinterLanguage::Zpl));
    Save("saved-only", Profile(58, 40));
    Save("office", Profile(58, 40));
    Save("tspl-saved-tspl", Profile(30, 20));
    // Display names A to E fix the order within a group, so the expected rows can be matched by
    // position. The plain printer moves ahead of the office one, which is given before it.
    const std::vector<PrintTarget> targets = Targets({
        Printer("tspl", "A", UsbAddress, "rastertotspl"),
        Printer("tspl-saved-zpl", "B", UsbAddress, "rastertotspl"),
        Printer("tspl-saved-tspl", "C", UsbAddress, "TSPL filter"),
        Printer("saved-only", "D"),
        Printer("model", ZiverModelName),
        Printer("office", OfficeModelName, NetworkAddress),
        Printer("plain", "E"),
    });
    struct Row {
        const char* queue;
        bool direct;
        std::optional<double> savedWidth;
        std::optional<double> maxWidth;
        bool office;
    };
    // There are three separate grounds for a direct target: a label language in the driver, a
    // saved profile, or a known label model. Only the known model brings a head width. "plain" has
    // none of them.
    const Row rows[] = {
        {"tspl", true, std::nullopt, std::nullopt, false},
        // The driver speaks TSPL, so a saved ZPL profile is dropped; the printer stays direct.
        {"tspl-saved-zpl", true, std::nullopt, std::nullopt, false},
        {"tspl-saved-tspl", true, 30, std::nullopt, false},
        {"saved-only", true, 58, std::nullopt, false},
        {"model", true, std::nullopt, 108, false},
        {"plain", false, std::nullopt, std::nullopt, false},
        // Never direct, even with a saved profile; sorted last.
        {"office", false, std::nullopt, std::nullopt, true},
    };
    // Guards the loop, which indexes both lists with the same counter.
    ASSERT_EQ(targets.size(), std::size(rows));
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const PrintTarget& target = targets[i];
        const Row& row = rows[i];
        SCOPED_TRACE(row.queue);
        EXPECT_EQ(target.Queue(), row.queue);
        EXPECT_EQ(target.Direct(), row.direct);
        // Comparing optional widths checks in one step that a profile is there or not and which
        // one it is.
        EXPECT_EQ(target.Saved() ? std::optional(target.Saved()->ZiverWidthMm()) : std::nullopt, row.savedWidth);
        EXPECT_EQ(target.MaxWidthMm(), row.maxWidth);
        EXPECT_EQ(target.Office(), row.office);
        // The list leaves turn and job quality at their defaults; both belong to a later choice
        // for a job.
        EXPECT_EQ(target.Turn(), PrintTarget::TurnAuto);
        EXPECT_FALSE(target.JobQuality());
    }
}

TEST_F(PrintTargetsTest, SortsByGroupThenCultureNameThenOrdinalQueue)
{
    // Label printers come first, then plain ones, then office ones. The three namesakes are told
    // apart by queue in ordinal order, where capitals precede small letters: zpl-B, zpl-a, zpl-b.
    // An ordinal sort of the names would put "Beta" before "alpha".
    const std::vector<PrintTarget> targets = Targets({
        Printer("office", OfficeModelName),
        Printer("plain-beta", "Beta"),
        Printer("plain-alpha", "alpha"),
        Printer("zpl-b", "Этикетки", UsbAddress, "zpl"),
        Printer("zpl-a", "Этикетки", UsbAddress, "zpl"),
        Printer("zpl-B", "Этикетки", UsbAddress, "zpl"),
        Printer("tspl", "Ёлка", UsbAddress, "tspl"),
    });
    // The culture puts "alpha" before "Beta" and "Ёлка" before "Этикетки"; queues are ordinal.
    EXPECT_EQ(Queues(targets),
        (std::vector<std::string> {"tspl", "zpl-B", "zpl-a", "zpl-b", "plain-alpha", "plain-beta", "office"}));
}

TEST_F(PrintTargetsTest, UnreadablePrintersGiveNoTargetsAndUnreadableSettingsNoProfiles)
{
    const auto failing = [](auto failure) {
        // The failure is captured with its own type, so the callback throws exactly that type and
        // not a sliced base.
        return [failure]() -> std::vector<PrinterDescription> { throw failure; };
    };
    EXPECT_TRUE(PrintAdapters::Targets(
        failing(Orvane::Platform::IoError(std::make_error_code(std::errc::io_error), "cups")), settings.store)
                    .empty());
    // Both kinds of failure end in an empty list; neither reaches the caller.
    EXPECT_TRUE(PrintAdapters::Targets(failing(Tamsel::InvalidOperationError("no spooler")), settings.store).empty());

    Save("saved-only", Profile(58, 40));
    // Shows first that the saved profile makes this printer direct, so the change below can only
    // come from the damaged settings.
    ASSERT_TRUE(Targets({Printer("saved-only", "D")}).front().Direct());
    // An unexpected version, malformed text and a root that is not an object all count as having
    // no saved profiles.
    for (const char* damaged : {"{\"version\": 2}", "{not json", "[]"}) {
        SCOPED_TRACE(damaged);
        settings.Write(damaged);
        const std::vector<PrintTarget> targets = Targets({Printer("saved-only", "D")});
        // The printer stays in the list: unreadable settings cost it the profile and the direct
        // route, not its place.
        ASSERT_EQ(targets.size(), 1u);
        EXPECT_FALSE(targets.front().Direct());
        EXPECT_FALSE(targets.front().Saved());
    }
}

TEST_F(PrintTargetsTest, TargetsFromSpoolerQueues)
{
    // This queue has a generic driver, so the saved profile is what puts it among the label
    // printers.
    Save("Label Wi-Fi", Profile(58, 40));
    FakePrintSpooler spooler;
    spooler.queues = {
        TargetQueue("Office", "ipp://192.0.2.8/ipp/print", OfficeModelName),
        TargetQueue("Label Wi-Fi", NetworkAddress, "Generic raw"),
        TargetQueue("Plain", "lpd://192.0.2.9/queue", "Generic PostScript"),
        TargetQueue("Roll", "usb://Xprinter/XP-420B", ZiverModelName),
    };
    // Marks one queue as the default, which has to survive the way from the spooler to the target.
    spooler.defaultName = "Office";
    const std::vector<PrintTarget> targets =
        PrintAdapters::Targets([&spooler] { return Tamsel::SpoolerPrinters::List(spooler); }, settings.store);
    std::vector<std::string> names;
    for (const PrintTarget& target : targets) {
        names.push_back(PrintAdapters::TargetName(target, targets));
    }
    // "Label Wi-Fi" gets no connection part because its name already says it. The others carry
    // theirs, and the office printer is marked as printing sheets.
    EXPECT_EQ(names, (std::vector<std::string> {"Label Wi-Fi · этикетки", "Roll · USB · этикетки",
                         "Plain · Wi-Fi / сеть", "Office · Wi-Fi / сеть · листы"}));
    // Positions refer to the sorted list: 1 is Roll, whose model gives the head width, and 3 is
    // Office, although it was the first queue given.
    EXPECT_EQ(targets[1].MaxWidthMm(), 108);
    EXPECT_TRUE(targets[3].Printer().IsDefault());
}

TEST(PrintTargetNames, NameConnectionKindAndQueueForNamesakes)
{
    // The targets cover the parts of a name one by one: connection, kind of print and, for
    // namesakes, the queue.
    const PrintTarget usbDirect = DirectTarget(Printer("q1", "Ziver 58"));
    const PrintTarget officeWifi =
        PrintTarget({.Printer = Printer("q2", "HP wi-fi Direct", NetworkAddress), .Office = true});
    const PrintTarget usbInName = PrintTarget({.Printer = Printer("q3", "Printer usb001")});
    const PrintTarget other = PrintTarget({.Printer = Printer("q4", "PDF", FileAddress)});
    const PrintTarget twinA = DirectTarget(Printer("twin-a", "Twin"));
    const PrintTarget twinB = PrintTarget({.Printer = Printer("twin-b", "Twin")});
    const PrintTarget twinNetwork = DirectTarget(Printer("twin-n", "Twin", NetworkAddress));
    const std::vector<PrintTarget> list {usbDirect, officeWifi, usbInName, other, twinA, twinB, twinNetwork};
    struct Row {
        // A reference, so the rows name the targets declared above without copying them.
        const PrintTarget& target;
        const char* name;
    };
    // The connection is left out when the name already contains it in whatever case, as in "wi-fi"
    // and "usb001", or when the address gives none. The queue is added only if another target
    // shares both name and connection: twin-a and twin-b are both on USB, while twin-n is on the
    // network and needs no queue.
    const Row rows[] = {
        {usbDirect, "Ziver 58 · USB · этикетки"},
        {officeWifi, "HP wi-fi Direct · листы"},
        {usbInName, "Printer usb001"},
        {other, "PDF"},
        // Same name and connection: the queue tells them apart, whatever each prints.
        {twinA, "Twin · USB · этикетки · twin-a"},
        {twinB, "Twin · USB · twin-b"},
        {twinNetwork, "Twin · Wi-Fi / сеть · этикетки"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PrintAdapters::TargetName(row.target, list), row.name);
    }
    // The same target in a list of its own has no namesake and loses the queue part, so a name
    // holds only for the list it was made with.
    EXPECT_EQ(PrintAdapters::TargetName(twinA, std::vector {twinA}), "Twin · USB · этикетки");
    EXPECT_EQ(PrintAdapters::Connection(usbDirect), "USB");
    // Connection itself still reports the network here; leaving it out of the shown name is up to
    // TargetName.
    EXPECT_EQ(PrintAdapters::Connection(officeWifi), "Wi-Fi / сеть");
    EXPECT_EQ(PrintAdapters::Connection(other), "");
}

TEST(PrintTargetRemembered, FindsTheRememberedQueueOfTheSizeAndItsSheetVariant)
{
    const std::vector<PrintTarget> targets {DirectTarget(Printer("Roll", "Roll")),
        PrintTarget({.Printer = Printer("Office", "Office"), .Office = true})};
    // Two entries can lead to a target and two cannot: "Gone" is not among the targets, and "roll"
    // differs from "Roll" in case.
    Orvane::Core::Json root = Orvane::Core::Json::parse(
        R"({"version":1,"labels":{},"sizes":{},"chosen":{"58x40":"Roll","58x40@a4":"Office","30x20":"Gone","40x30":"roll"}})");
    const Tamsel::PrintTargetMemory memory(root);
    const auto queueOf = [&](double width, double height, bool sheets) {
        const std::optional<PrintTarget> found = PrintAdapters::Remembered(targets, width, height, sheets, memory);
        return found ? found->Queue() : std::string("none");
    };
    EXPECT_EQ(queueOf(58, 40, false), "Roll");
    // 58.04 rounds to 58 in tenths, so the lookup uses the key 58x40@a4 and finds the sheet
    // printer.
    EXPECT_EQ(queueOf(58.04, 40, true), "Office");
    EXPECT_EQ(queueOf(30, 20, false), "none");
    // TargetQueue names are matched exactly.
    EXPECT_EQ(queueOf(40, 30, false), "none");
    // No entry exists for this size, which gives the same empty result as an entry whose printer
    // is gone.
    EXPECT_EQ(queueOf(100, 150, false), "none");
}

}
