// The window's print of labels with marking codes, a resumable job on the label printer, killed at
// each step of its writes, on a private cupsd with a raw queue to a socket listener: after the real
// program started anew has settled what was left (the job closed, its batch in flight printed, its
// other codes free), no code reached the printer twice, every code that reached it is printed in the
// store, and nothing stays reserved or unfinished.
#include "KilledCodeChecks.h"
#include "ShellOutputSupport.h"
#include "appcore/ZiverPrinterRouteTestSupport.h"
#include "support/AtomicKill.h"
#include "support/CupsServerTest.h"
#include "support/EditorLabels.h"
#include "support/LabelJobReading.h"
#include "support/SpawnedProgram.h"
#include "support/TcpByteListener.h"
#include "support/TempFolder.h"

#include "appcore/codes/HonestCodeVault.h"
#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/codes/store/StoreCodeRules.h"
#include "appcore/codes/store/StoreRecords.h"
#include "appcore/printersettings/PrinterSettingsStore.h"
#include "appcore/runs/PrintJobStore.h"
#include "core/json/Json.h"
#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Orvane::Core::Json;

constexpr const char* PrintKillGtin = "04607004650642";

class ShellPrintKillTest : public CupsServerTest {};

TEST_F(ShellPrintKillTest, NoCodeReachesThePrinterTwiceOrStaysReservedWhereverTheWindowDies)
{
    const TempFolder profile(Tamsel::Paths::At("runtime") + "/print-kill-" + Orvane::Core::GuidText::NewCompact(), {});
    const TempFolder files;
    const Tamsel::HonestStoreCodeRules rules;
    const Tamsel::HonestCodeStore::Services services {Tamsel::HonestCodeVault::Object(), rules, nullptr,
        [] { return std::string("PC-1"); }};
    const Tamsel::HonestCodeStore store(profile.Path("honest-codes.json"), services);
    const std::vector<std::string> codes = ShellOutputSupport::MarkingCodes(PrintKillGtin, "5GjdOJ+X1aP", 200);
    ASSERT_EQ(store.Import("codes.txt", codes, {}).AcceptedTotal(), 200);
    TcpByteListener printer;
    const std::string queue = "xp-kill";
    Server().AddQueue(queue, printer.SocketUri());
    const Tamsel::PrinterSettingsStore settings(profile.Path("printer-settings.json"));
    settings.Update(queue, ZiverPrinterRouteTestSupport::Profile(58, 40));
    settings.SetZiverPrinter(queue);
    const std::string label = files.Path("Код.ov");
    std::ofstream(label) << ShellOutputSupport::CodedLabel("Код", PrintKillGtin).dump();

    // Each step of the stores' writes, the first eight times it is reached: the reservation and the
    // attempt before the labels go, the settlement after they went.
    std::vector<std::optional<std::string>> kills {std::nullopt};
    for (const auto& step : TestSupport::AtomicKillSteps) {
        for (int hit = 1; hit <= 8; ++hit) {
            kills.push_back(std::string(step.Name) + ":" + std::to_string(hit));
        }
    }
    int killed = 0;
    for (std::size_t run = 0; run < kills.size(); ++run) {
        SCOPED_TRACE(kills[run].value_or("not killed"));
        std::vector<std::string> command {ZQ_BIN_DIR "/window_print", profile.Path(), label, "3"};
        if (kills[run]) {
            command.insert(command.end(), {"--kill-at", *kills[run]});
        }
        const std::string output = files.Path("driver-" + std::to_string(run) + ".log");
        TestSupport::SpawnedProgram driver(command, {{"QT_QPA_PLATFORM", "offscreen"}}, output);
        const std::optional<int> status = driver.WaitFor(90s);
        ASSERT_TRUE(status == 0 || status == -SIGKILL) << std::ifstream(output).rdbuf();
        killed += status == -SIGKILL ? 1 : 0;
        // What reached the spooler goes on to the printer whatever became of the window.
        EXPECT_TRUE(QTest::qWaitFor([&] { return PrivateCupsServer::Jobs(queue) == 0; }, 30'000));
        if (!kills[run]) {
            const auto kept = Tamsel::PrintJobStore(profile.Path("print-jobs")).Load().runs;
            EXPECT_TRUE(std::any_of(kept.begin(), kept.end(), [](const Tamsel::PrintJob& job) { return job.State == "done"; }))
                << "the labels went as a job the program could resume";
        }

        // What the program settles when it starts again.
        const std::string settled = files.Path("settle-" + std::to_string(run) + ".log");
        TestSupport::SpawnedProgram settle(
            {ZQ_BIN_DIR "/window_print", profile.Path(), "--settle"}, {{"QT_QPA_PLATFORM", "offscreen"}}, settled);
        ASSERT_EQ(settle.WaitFor(90s), 0) << std::ifstream(settled).rdbuf();
        EXPECT_TRUE(Tamsel::PrintJobStore(profile.Path("print-jobs")).Offer().runs.empty()) << "a job left unfinished";
    }
    EXPECT_GT(killed, 0);

    const Orvane::Print::ZiverPrinterProfile profileOfPrinter = ZiverPrinterRouteTestSupport::Profile(58, 40);
    std::map<std::string, int> atPrinter;
    for (std::size_t delivery = 0;; ++delivery) {
        const std::optional<std::string> received = printer.WaitForDelivery(delivery, 3s);
        if (!received) {
            break;
        }
        for (const LabelJobReading::TsplLabel& each : LabelJobReading::TsplLabels(*received)) {
            const Orvane::Print::MonoRaster raster = LabelJobReading::TsplBitmap(
                each.Job, profileOfPrinter.WidthDots(), profileOfPrinter.TsplBitmapOneIsBlack());
            atPrinter[LabelJobReading::ReadBack(raster, ZXing::BarcodeFormat::DataMatrix)] += each.Copies;
        }
    }
    EXPECT_GE(atPrinter.size(), 3u) << "the run that was not killed printed its labels";
    const std::set<std::string> printed = KilledCodeChecks::PrintedCodes(store);
    for (const auto& [code, times] : atPrinter) {
        EXPECT_EQ(times, 1) << code << " reached the printer more than once";
        EXPECT_TRUE(printed.contains(code)) << code << " reached the printer but is not printed";
    }
    std::cout << killed << " of " << kills.size() << " copies killed; " << atPrinter.size() << " codes at the printer, "
              << printed.size() << " printed in the store\n";
    Server().RemoveQueue(queue);
}

}
