// The catalog's questions over a spooler's queue list: descriptions and queue states.
#include "FakePrintSpooler.h"

#include "appcore/printers/SpoolerPrinters.h"
#include "print/profiles/KnownPrinterModels.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Orvane::Platform::QueueState;
using Orvane::Print::PrinterKind;
using Orvane::Print::KnownPrinterModels::Kind;
using Orvane::Platform::SpoolerQueue;
using Tamsel::PrinterQueueState;
using Tamsel::SpoolerPrinters;

// Fills a fake spooler with hand-made queue records and checks what SpoolerPrinters reads from
// them. One Queue overload sets the descriptive fields; the other builds on it and sets state,
// reasons and the accepting flag. The first test reads the results of List back by position, the
// second looks up the results of States by queue name. Each test has its own spooler, so nothing
// carries over between them.
SpoolerQueue Queue(std::string name, std::string deviceUri, std::string driver = "", int dpi = 0, std::string pageSize = "")
{
    SpoolerQueue queue;
    queue.Name = std::move(name);
    queue.DeviceUri = std::move(deviceUri);
    queue.Driver = std::move(driver);
    queue.Dpi = dpi;
    queue.DefaultPageSize = std::move(pageSize);
    return queue;
}

// The second argument selects the overload: a QueueState lands here, a string in the one above.
// The device address is fixed because States is not checked for it.
SpoolerQueue Queue(std::string name, QueueState state, std::vector<std::string> reasons, bool accepting = true)
{
    SpoolerQueue queue = Queue(std::move(name), "usb://Xprinter/XP-365B");
    queue.State = state;
    queue.Reasons = std::move(reasons);
    queue.Accepting = accepting;
    return queue;
}

TEST(SpoolerPrinters, ListDescribesEachQueueInTheSpoolersOrder)
{
    FakePrintSpooler spooler;
    // The last two names differ only in letter case, so a default matched loosely would mark both.
    spooler.queues = {
        Queue("XP-365B", "usb://Xprinter/XP-365B", "Xprinter TSPL", 203, "57.15x39.86mm"),
        Queue("Office", "socket://10.0.0.7"),
        Queue("office", "ipp://10.0.0.8/ipp/print", "HP LaserJet Pro M404", 600, "A4"),
    };
    // Neither helper takes the raw flag, so it is set afterwards, by index.
    spooler.queues[1].Raw = true;
    spooler.defaultName = "Office";

    const std::vector<Orvane::Print::PrinterDescription> printers = SpoolerPrinters::List(spooler);
    // ASSERT stops the test here, because the indexes below would run past the end of a shorter
    // list.
    ASSERT_EQ(printers.size(), 3U);
    EXPECT_EQ(printers[0].Queue(), "XP-365B");
    EXPECT_EQ(printers[0].DisplayName(), "XP-365B");
    EXPECT_EQ(printers[0].MakeModel(), "Xprinter TSPL");
    EXPECT_EQ(printers[0].DeviceUri(), "usb://Xprinter/XP-365B");
    EXPECT_EQ(printers[0].DriverFilter(), "Xprinter TSPL");
    EXPECT_EQ(printers[0].Dpi(), 203);
    EXPECT_EQ(printers[0].DefaultPageSize(), "57.15x39.86mm");
    // What the spooler does not name stays absent.
    EXPECT_EQ(printers[1].DriverFilter(), std::nullopt);
    // The helper left 0 dpi and an empty page size; both must come out as nullopt, not as values.
    EXPECT_EQ(printers[1].Dpi(), std::nullopt);
    EXPECT_EQ(printers[1].DefaultPageSize(), std::nullopt);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((std::vector<bool> {printers[0].RawQueue(), printers[1].RawQueue(), printers[2].RawQueue()}),
        (std::vector<bool> {false, true, false}));
    // Without a known model the driver's name, a queue without a driver and the paper tell the kind.
    EXPECT_EQ((std::vector<PrinterKind> {Kind(printers[0]), Kind(printers[1]), Kind(printers[2])}),
        (std::vector<PrinterKind> {PrinterKind::Ziver, PrinterKind::Ziver, PrinterKind::Office}));
    // The default is matched exactly, letter case included.
    EXPECT_EQ((std::vector<bool> {printers[0].IsDefault(), printers[1].IsDefault(), printers[2].IsDefault()}),
        (std::vector<bool> {false, true, false}));

    // An empty default means there is none. The added queue has an empty name, so a bare
    // comparison of names would make it the default.
    spooler.defaultName.clear();
    spooler.queues.push_back(Queue("", "socket://10.0.0.9"));
    for (const Orvane::Print::PrinterDescription& printer : SpoolerPrinters::List(spooler)) {
        EXPECT_FALSE(printer.IsDefault()) << printer.Queue();
    }
}

TEST(SpoolerPrinters, StatesAreStoppedOrIdleWithOfflineReasonsAndKeyedIgnoringCase)
{
    FakePrintSpooler spooler;
    spooler.queues = {
        Queue("Paused", QueueState::Stopped, {"paused"}),
        Queue("Busy", QueueState::Processing, {}),
        Queue("Unplugged", QueueState::Idle, {"media-low-report", "offline-report"}),
        Queue("Принтер", QueueState::Idle, {}, false),
    };

    const Tamsel::PrinterQueueStates states = SpoolerPrinters::States(spooler);
    EXPECT_EQ(states.size(), 4U);
    EXPECT_EQ(states.at("paused"), (PrinterQueueState {PrinterQueueState::StoppedState, "", true}));
    // A queue that is processing counts as Idle; only Stopped has a state of its own here.
    EXPECT_EQ(states.at("BUSY"), (PrinterQueueState {PrinterQueueState::Idle, "", true}));
    // Of the two reasons only offline-report is passed on, without its suffix; media-low-report is
    // dropped.
    EXPECT_EQ(states.at("Unplugged"), (PrinterQueueState {PrinterQueueState::Idle, "offline", true}));
    // The key is Cyrillic, so folding only ASCII letters would not find it.
    EXPECT_EQ(states.at("ПРИНТЕР"), (PrinterQueueState {PrinterQueueState::Idle, "", false}));
}

}
