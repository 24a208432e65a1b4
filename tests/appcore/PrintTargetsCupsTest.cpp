// Print targets over real queues of a private cupsd: a label printer of a known model, a queue with a
// saved profile and a plain one, named, sorted, routed and remembered.
#include "support/CupsServerTest.h"
#include "support/TcpByteListener.h"
#include "PrinterSettingsStoreTestSupport.h"
#include "ZiverPrinterRouteTestSupport.h"

#include "appcore/printers/SpoolerPrinters.h"
#include "appcore/targets/PrintAdapters.h"
#include "platform/spooler/CupsSpooler.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Tamsel::PrintAdapters;
using Tamsel::PrintTarget;
using Tamsel::PrintTargetMemory;

// Follows print targets from queues on a real CUPS server to names, routes and remembered choices.
// The test adds queues, saves a profile for one of them, lists the targets and then stores and
// reads choices in a temporary file. The profile must be saved before the targets are listed,
// since the list picks it up at that moment. The targets are a snapshot, so a change on the server
// shows only after listing again.
class PrintTargetsCupsTest : public CupsServerTest {
protected:
    static std::vector<PrintTarget> Targets(const Tamsel::PrinterSettingsStore& settings)
    {
        return PrintAdapters::Targets(
            [] {
                // The spooler is created inside the callback, so each listing asks the server anew
                // and notices a removed queue.
                Orvane::Platform::CupsSpooler spooler;
                return Tamsel::SpoolerPrinters::List(spooler);
            },
            settings);
    }

    TcpByteListener printer;
    PrinterSettingsTesting::StoreFolder settings;
};

TEST_F(PrintTargetsCupsTest, RealQueuesBecomeNamedSortedAndRoutedTargets)
{
    Server().AddQueue("Plain", printer.SocketUri());
    Server().AddQueue("Xprinter_XP-420B", printer.SocketUri());
    Server().AddQueue("Saved_Roll", printer.SocketUri());
    settings.store.Update("Saved_Roll", ZiverPrinterRouteTestSupport::Profile(40, 58));

    const std::vector<PrintTarget> targets = Targets(settings.store);
    std::vector<std::string> names;
    for (const PrintTarget& target : targets) {
        names.push_back(PrintAdapters::TargetName(target, targets));
    }
    // The two label printers come first, in order of name, and the plain queue follows although it
    // was added first. The socket address gives all three the network label.
    EXPECT_EQ(names, (std::vector<std::string> {"Saved_Roll · Wi-Fi / сеть · этикетки",
                         "Xprinter_XP-420B · Wi-Fi / сеть · этикетки", "Plain · Wi-Fi / сеть"}));
    ASSERT_EQ(targets.size(), 3u);

    // No profile was saved for this queue, so the turn comes from the head width known for its
    // model: 120 mm is too wide and 60 mm fits.
    const Tamsel::ZiverPrinterRoute model = targets[1].Route(120, 60);
    EXPECT_TRUE(model.Turned);
    EXPECT_EQ(model.Queue, "Xprinter_XP-420B");
    // Here the saved 40 x 58 roll decides: the 58 x 40 label matches it only sideways.
    const Tamsel::ZiverPrinterRoute saved = targets[0].Route(58, 40);
    EXPECT_TRUE(saved.Turned);
    EXPECT_EQ(saved.Profile.ZiverWidthMm(), 40);

    const TempFolder memoryFolder;
    const std::string memory = memoryFolder.Path("runtime/profile/print-targets.json");
    // The same size is stored under two keys, 58x40 and 58x40@a4, so the second call does not
    // overwrite the first.
    PrintTargetMemory::Store(PrintTargetMemory::FullKey(58, 40, false), "Saved_Roll", memory);
    PrintTargetMemory::Store(PrintTargetMemory::FullKey(58, 40, true), "Plain", memory);
    const auto remembered = [&](bool forSheets) {
        const std::optional<PrintTarget> found =
            PrintAdapters::Remembered(targets, 58, 40, forSheets, PrintTargetMemory::Read(memory));
        return found ? found->Queue() : std::string("none");
    };
    EXPECT_EQ(remembered(false), "Saved_Roll");
    EXPECT_EQ(remembered(true), "Plain");

    // A printer removed since it was remembered is not offered.
    Server().RemoveQueue("Plain");
    const std::vector<PrintTarget> after = Targets(settings.store);
    // The file still names Plain for this size, but the choice is looked up among the fresh
    // targets, where that queue no longer appears.
    EXPECT_FALSE(PrintAdapters::Remembered(after, 58, 40, true, PrintTargetMemory::Read(memory)));
}

}
