// The window's barcode sequence of marking codes, killed at each step of its writes: after a copy
// starting anew has settled the store, every code printed is in exactly one written file and every
// code in a file is printed; nothing stays reserved.
#include "KilledCodeChecks.h"
#include "ShellOutputSupport.h"
#include "support/AtomicKill.h"
#include "support/SpawnedProgram.h"
#include "support/TempFolder.h"

#include "appcore/codes/HonestCodeVault.h"
#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/codes/store/StoreCodeRules.h"
#include "appcore/output/FieldCounterStore.h"
#include "core/json/Json.h"
#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "support/EditorLabels.h"

#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Orvane::Core::Json;

// Runs a driver program once undisturbed and then once for each kill point, over one profile and
// one stock of marking codes. Each run gets three serials and a folder of its own, and the store
// is settled before the next run starts. The pictures are read back after the last run, counted by
// code and compared with the store, so damage left by an early kill still shows in the final
// tally.
constexpr const char* SequenceKillGtin = "04607004650642";
const std::string SequenceKillHead = std::string("01") + SequenceKillGtin + "21SER";
// The literal is split because a hex escape takes in as many hex digits as follow it: unsplit,
// 93Ab1c would become part of \x1d.
const std::string SequenceKillTail = "\x1d" "93Ab1c";

std::string SequenceKillCode(int serial)
{
    // Pads to three digits, so 7 gives SER007. The serial must stay below 1000: with four digits
    // the unsigned 3 - number.size() wraps round to a huge length.
    std::string number = std::to_string(serial);
    return SequenceKillHead + std::string(3 - number.size(), '0') + number + SequenceKillTail;
}

std::string SequenceFileCode(const std::string& path)
{
    QImage picture;
    // A file that does not load and a symbol that does not read both end as an empty string, which
    // the test reports with the file's path.
    if (!picture.load(QString::fromStdString(path), "PNG")) {
        return {};
    }
    const std::string text = ShellOutputSupport::ReadSymbol(picture, ZXing::BarcodeFormat::DataMatrix);
    return text == "unreadable" ? std::string() : text;
}

TEST(ShellSequenceKill, EveryCodeInAFileIsPrintedOnceAndEveryOtherIsFreeWhereverTheWindowDies)
{
    const TempFolder profile(Tamsel::Paths::At("runtime") + "/sequence-kill-" + Orvane::Core::GuidText::NewCompact(), {});
    const TempFolder output;
    const Tamsel::HonestStoreCodeRules rules;
    const Tamsel::HonestCodeStore::Services services {Tamsel::HonestCodeVault::Object(), rules, nullptr,
        [] { return std::string("PC-1"); }};
    const Tamsel::HonestCodeStore store(profile.Path("honest-codes.json"), services);
    const Tamsel::FieldCounterStore counters(profile.Path("field-counters.json"));

    // Each step of the store's writes and of the files', the first six times it is reached.
    std::vector<std::optional<std::string>> kills {std::nullopt};
    for (const auto& step : TestSupport::AtomicKillSteps) {
        for (int hit = 1; hit <= 6; ++hit) {
            kills.push_back(std::string(step.Name) + ":" + std::to_string(hit));
        }
    }
    std::vector<std::string> codes;
    // Three codes for each run. Two kill steps would make 1 + 2 * 6 = 13 runs and 39 codes;
    // three-digit serials suffice for up to 55 steps, which need 993.
    for (int serial = 1; serial <= static_cast<int>(3 * kills.size()); ++serial) {
        codes.push_back(SequenceKillCode(serial));
    }
    ASSERT_EQ(store.Import("codes.txt", codes, {}).AcceptedTotal(), static_cast<std::int64_t>(codes.size()));

    Json matrix = TestSupport::NewElement("gs1DataMatrix");
    matrix["id"] = TestSupport::Guid(3);
    matrix["barcodeValue"] = codes[0];
    matrix["xMM"] = 10;
    matrix["yMM"] = 10;
    Json label = TestSupport::Label(58, 40, {matrix});
    label["title"] = "Серия";
    const std::string labelPath = output.Path("Серия.ov");
    std::ofstream(labelPath) << label.dump();

    int killed = 0;
    for (std::size_t run = 0; run < kills.size(); ++run) {
        SCOPED_TRACE(kills[run].value_or("not killed"));
        const std::string folder = output.Path("run-" + std::to_string(run));
        std::filesystem::create_directory(folder);
        // Run 0 starts at serial 1, run 1 at 4, run 2 at 7, so no run needs a code that an
        // earlier, killed one may have used up.
        std::vector<std::string> command {ZQ_BIN_DIR "/window_sequence", profile.Path(), labelPath, TestSupport::Guid(3),
            folder, SequenceKillHead, std::to_string(3 * run + 1), SequenceKillTail};
        if (kills[run]) {
            command.insert(command.end(), {"--kill-at", *kills[run]});
        }
        const std::string log = output.Path("driver-" + std::to_string(run) + ".log");
        TestSupport::SpawnedProgram driver(command, {{"QT_QPA_PLATFORM", "offscreen"}}, log);
        const std::optional<int> status = driver.WaitFor(90s);
        // A run that never reaches its kill point ends with 0 and is accepted. An empty status
        // equals neither value, so it fails here with the driver's log.
        ASSERT_TRUE(status == 0 || status == -SIGKILL) << std::ifstream(log).rdbuf();
        killed += status == -SIGKILL ? 1 : 0;

        KilledCodeChecks::SettleAsANewCopy(store, counters);
    }
    // Guards against an empty proof: if no kill point were reached, the checks below would pass
    // without a single interrupted write.
    EXPECT_GT(killed, 0);

    std::map<std::string, int> inFiles;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(output.Path())) {
        if (entry.path().extension() == ".png") {
            const std::string code = SequenceFileCode(entry.path().string());
            EXPECT_FALSE(code.empty()) << entry.path() << " holds no readable code";
            // Counts files rather than noting presence, so a code written by two runs stands at 2.
            ++inFiles[code];
        }
    }
    EXPECT_GE(inFiles.size(), 3u) << "the run that was not killed wrote its three files";
    KilledCodeChecks::ExpectEachFileCodePrintedOnce(store, inFiles);
    std::cout << killed << " of " << kills.size() << " copies killed; " << inFiles.size() << " files written\n";
}

}
