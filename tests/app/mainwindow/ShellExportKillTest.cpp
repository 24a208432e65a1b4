// The window's export of a label with a marking code, killed at each step of its writes: after a
// copy starting anew has settled the store, every code printed is in exactly one exported file and
// every code in a file is printed; nothing stays reserved.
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

#include <ZXing/ReadBarcode.h>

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

// Runs the export program again and again on one shared profile, first undisturbed and then told
// to die at a named write step. After each run the store is settled in the test's own process, so
// the next run starts from a recovered state. The pictures pile up in one folder, and at the end
// the codes read back from them are compared with what the store says was printed.
constexpr const char* KillGtin = "04607004650642";

// A Data Matrix of the label's marking-code field on a 58 × 40 mm label.
Json KillLabel()
{
    Json matrix = TestSupport::NewElement("gs1DataMatrix");
    matrix["id"] = TestSupport::Guid(3);
    matrix["barcodeValue"] = "{Код}";
    matrix["xMM"] = 10;
    matrix["yMM"] = 10;
    Json label = TestSupport::Label(58, 40, {matrix});
    label["title"] = "Код";
    // The name must match the token in barcodeValue above, and the GTIN must be the one the
    // imported codes are made for, or the symbol would have no code to take.
    label["variables"] = Json::array({{{"id", "8b2e3d4c-5f6a-4b7c-9d8e-0f1a2b3c4d5e"}, {"name", "Код"}, {"kind", "honestSign"},
        {"gtin", KillGtin}}});
    return label;
}

// The symbol's text of an exported picture; "" when there is no readable one.
std::string ExportedCode(const std::string& path)
{
    QImage picture;
    if (!picture.load(QString::fromStdString(path), "PNG")) {
        return {};
    }
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    // The view only points into the pixels of grey, so that image has to outlive the read. The
    // line length is passed because QImage pads lines to four bytes: a picture 457 pixels wide
    // takes 460 bytes a line.
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
        static_cast<int>(grey.bytesPerLine()));
    const ZXing::Result result = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::DataMatrix));
    return result.isValid() ? result.text() : std::string();
}

TEST(ShellExportKill, EveryCodeInAFileIsPrintedOnceAndEveryOtherIsFreeWhereverTheWindowDies)
{
    const TempFolder profile(Tamsel::Paths::At("runtime") + "/export-kill-" + Orvane::Core::GuidText::NewCompact(), {});
    const TempFolder exports;
    const Tamsel::HonestStoreCodeRules rules;
    const Tamsel::HonestCodeStore::Services services {Tamsel::HonestCodeVault::Object(), rules, nullptr,
        [] { return std::string("PC-1"); }};
    const Tamsel::HonestCodeStore store(profile.Path("honest-codes.json"), services);
    const Tamsel::FieldCounterStore counters(profile.Path("field-counters.json"));
    const std::vector<std::string> codes = ShellOutputSupport::MarkingCodes(KillGtin, "5GjdOJ+X1aK", 30);
    ASSERT_EQ(store.Import("codes.txt", codes, {}).AcceptedTotal(), 30);
    const std::string label = exports.Path("Код.ov");
    // The stream is a temporary, so the label is flushed and closed by the end of this statement,
    // before a driver opens it.
    std::ofstream(label) << KillLabel().dump();

    // Each step of the store's writes and of the file's, the first four times it is reached.
    std::vector<std::optional<std::string>> kills {std::nullopt};
    for (const auto& step : TestSupport::AtomicKillSteps) {
        for (int hit = 1; hit <= 4; ++hit) {
            // The form is step name, colon, hit: the third arrival at a step called x is "x:3".
            kills.push_back(std::string(step.Name) + ":" + std::to_string(hit));
        }
    }
    int killed = 0;
    for (std::size_t run = 0; run < kills.size(); ++run) {
        SCOPED_TRACE(kills[run].value_or("not killed"));
        // Each run writes a picture of its own name, so no later run can replace a file whose code
        // must still be counted.
        std::vector<std::string> command {ZQ_BIN_DIR "/window_export", profile.Path(), label,
            exports.Path("export-" + std::to_string(run) + ".png")};
        if (kills[run]) {
            command.insert(command.end(), {"--kill-at", *kills[run]});
        }
        const std::string output = exports.Path("driver-" + std::to_string(run) + ".log");
        TestSupport::SpawnedProgram driver(command, {{"QT_QPA_PLATFORM", "offscreen"}}, output);
        const std::optional<int> status = driver.WaitFor(60s);
        // An empty status equals neither value, so a driver that gave none within the minute fails
        // here too, with its log as the message.
        ASSERT_TRUE(status == 0 || status == -SIGKILL) << std::ifstream(output).rdbuf();
        killed += status == -SIGKILL ? 1 : 0;

        KilledCodeChecks::SettleAsANewCopy(store, counters);
    }
    // A step reached fewer times than asked lets the driver finish with 0. Without this check the
    // test could pass although nothing was ever killed.
    EXPECT_GT(killed, 0);

    std::map<std::string, int> inFiles;
    for (const auto& file : std::filesystem::directory_iterator(exports.Path())) {
        // The folder also holds the label and the driver logs, which are passed over.
        if (file.path().extension() == ".png") {
            const std::string code = ExportedCode(file.path().string());
            EXPECT_FALSE(code.empty()) << file.path() << " holds no readable code";
            ++inFiles[code];
        }
    }
    EXPECT_GE(inFiles.size(), 1u) << "the run that was not killed exported its code";
    KilledCodeChecks::ExpectEachFileCodePrintedOnce(store, inFiles);
    std::cout << killed << " of " << kills.size() << " copies killed; " << inFiles.size() << " files exported\n";
}

}
