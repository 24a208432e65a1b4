// The data panel after another copy of the program wrote the marking-code store of 500,000 codes
// (about 110 MB sealed, two loaded files and the rest of no known source), with a label whose
// marking-code field takes the codes of the first file. Each round the other copy prints one code,
// then the panel is refreshed as after any change and the events run until the row shows the new
// count. "ui_stall": the longest the UI thread was held at once over the round, the refresh's own
// call or one turn of the event loop (goal: 50 ms, also as median_ms and p95_ms); "shown": from the
// refresh to the new count in the row.
// Run: build/bin/bench_mainwindow --benchmark_filter=DataPanelAfterAStoreWrite
#include "codes/LargeCodeStore.h"
#include "support/ShownShell.h"
#include "support/TargetReport.h"
#include "support/EditorLabels.h"

#include "appcore/codes/HonestCodeVault.h"
#include "appcore/codes/store/StoreCodeRules.h"
#include "appcore/codes/store/StoreRecords.h"
#include "appcore/datapanel/Thousands.h"
#include "datapanel/DataPanel.h"
#include "sources/LabelSources.h"
#include "toolkit/rows/HoverRow.h"
#include "toolkit/controls/TruncatingText.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Orvane::Core::Json;

constexpr const char* Profile = "runtime/bench-data-panel-store";

double Ms(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// The "Свободно n из m" line of the "Честный знак" row; empty without the row. Offscreen the panel
// may stand hidden behind another tab of the left column: what it shows is the same.
QString FreeLine(Tamsel::TamselShell& shell)
{
    for (auto* row : shell.findChildren<Tamsel::HoverRow*>()) {
        if (row->accessibleName() != "Честный знак") {
            continue;
        }
        for (auto* text : row->findChildren<Tamsel::TruncatingText*>()) {
            if (text->Text().startsWith(QStringLiteral("Свободно"))) {
                return text->Text();
            }
        }
    }
    return {};
}

// The free codes shown after the other copy printed `printed` codes of the first file.
QString ExpectedLine(int printed)
{
    // The first file lists products 0–9; a quarter of their codes were printed when written.
    const int total = 10 * LargeCodeStore::CodesPerProduct;
    const int free = total - total / 4 - printed;
    return QString::fromStdString("Свободно " + Tamsel::PanelTexts::Thousands(free) + " из " + Tamsel::PanelTexts::Thousands(total));
}

void DataPanelAfterAStoreWrite(benchmark::State& state)
{
    const Tamsel::HonestStoreCodeRules rules;
    const Tamsel::HonestCodeStore::Services services {Tamsel::HonestCodeVault::Object(), rules, nullptr, {}};
    const Tamsel::HonestCodeStore other(Tamsel::Paths::At(Profile) + "/honest-codes.json", services);
    auto content = LargeCodeStore::Content();
    content->Files = {LargeCodeStore::FileOf("f1", *content, 0, 10), LargeCodeStore::FileOf("f2", *content, 10, 15)};
    std::vector<std::string> unprinted;
    for (const auto& [key, entry] : content->Products[0].Codes) {
        if (entry.State != "printed") {
            unprinted.push_back(entry.Code);
        }
    }
    other.Write(content, false);
    content.reset();

    auto shell = BenchSupport::ShownShell(Profile);
    Json matrix = TestSupport::Barcode(1, "gs1DataMatrix", 2, 2, 20, 20);
    matrix["barcodeValue"] = "{Код ЧЗ}";
    Json label = TestSupport::Label(58, 40, {matrix});
    label["variables"] = Json::array(
        {{{"id", "77777777-7777-4777-8777-777777777777"}, {"name", "Код ЧЗ"}, {"kind", "honestSign"}, {"gtin", LargeCodeStore::GtinOf(0)}}});
    QCoro::waitFor(shell->Tabs().AddDocument(label, std::nullopt, true));
    const std::string labelId = (*shell->Author().Document()->CurrentShared())["id"].get<std::string>();
    shell->Sources().SetZiverSources(labelId, "", {}, {"f1"});
    const auto waitFor = [&shell](const QString& line, double& stall) {
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(30);
        while (FreeLine(*shell) != line && Clock::now() < deadline) {
            const Clock::time_point turn = Clock::now();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            stall = std::max(stall, Ms(Clock::now() - turn));
        }
        return FreeLine(*shell) == line;
    };
    double ignored = 0;
    shell->Data().Changed();
    if (!waitFor(ExpectedLine(0), ignored)) {
        state.SkipWithError("the row never showed the store's counts");
        return;
    }

    std::vector<double> stalls;
    std::vector<double> shown;
    int printed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<std::string> one {unprinted.at(static_cast<std::size_t>(printed++))};
        if (!other.Move(one, "free", "printed", "bench", std::nullopt)) {
            state.SkipWithError("the other copy could not print");
            break;
        }
        // Written here, the content would stay this process's cache; another copy's write is read
        // anew from the file.
        std::filesystem::last_write_time(other.Path(), std::filesystem::file_time_type::clock::now());
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        shell->Data().Changed();
        double stall = Ms(Clock::now() - start);
        if (!waitFor(ExpectedLine(printed), stall)) {
            state.SkipWithError("the row never showed the new count");
            break;
        }
        shown.push_back(Ms(Clock::now() - start));
        stalls.push_back(stall);
    }
    BenchSupport::ReportPercentiles(state, "shown", shown);
    BenchSupport::ReportPercentiles(state, "ui_stall", stalls);
    BenchSupport::ReportAgainstTarget(state, stalls, 50);
}
BENCHMARK(DataPanelAfterAStoreWrite)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}
