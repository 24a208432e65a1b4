// Saving the crowded label of 1,000 elements from the main window, offscreen: the copy prepared
// (typed values, barcodes, its scene), the 1024-pixel preview drawn on a worker and the file
// published; and the preview's drawing alone, the part the UI thread does not wait for idly.
// Run: build/bin/bench_mainwindow --benchmark_filter=Save
#include "support/ShownShell.h"
#include "support/TargetReport.h"

#include "appcore/scenes/FilePicture.h"
#include "documents/paths/Paths.h"
#include "editor/DocumentSession.h"

#include <benchmark/benchmark.h>

#include <QTimer>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using SaveClock = std::chrono::steady_clock;

void BM_SaveCrowdedLabelWithPreview(benchmark::State& state)
{
    Tamsel::TamselShell& shell = BenchSupport::KeptCrowdedShell();
    auto& session = *shell.Author().Document();
    const std::string path = (BenchSupport::PrivateDataRoot() / "crowded-save.ov").string();
    session.Save(Tamsel::Paths::Selection(path, true));
    int step = 0;
    std::vector<double> times;
    // The longest time the UI thread went without running its event loop during a save: a timer
    // that fires whenever the loop turns measures the gaps between its turns.
    double longestStallMs = 0;
    SaveClock::time_point lastTurn;
    QTimer heartbeat;
    heartbeat.setInterval(0);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const auto now = SaveClock::now();
        longestStallMs = std::max(longestStallMs, std::chrono::duration<double, std::milli>(now - lastTurn).count());
        lastTurn = now;
    });
    for (auto _ : state) {
        const std::string name = "Сохранение " + std::to_string(++step);
        session.Edit([&name](Orvane::Core::Json& document) { document["elements"][0]["name"] = name; });
        BenchSupport::SettleEvents();
        const auto start = SaveClock::now();
        lastTurn = start;
        heartbeat.start();
        const bool saved = QCoro::waitFor(shell.Documents().Save(false));
        heartbeat.stop();
        const double seconds = std::chrono::duration<double>(SaveClock::now() - start).count();
        if (!saved) {
            state.SkipWithError("not saved");
            return;
        }
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
    }
    BenchSupport::ReportAgainstTarget(state, times, 300);
    state.counters["longest_stall_ms"] = longestStallMs;
    state.counters["stall_target_ms"] = 50;
}
BENCHMARK(BM_SaveCrowdedLabelWithPreview)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SavePreviewOfCrowdedLabel(benchmark::State& state)
{
    const Tamsel::Scene* scene = BenchSupport::KeptCrowdedShell().Author().Document()->LabelScene();
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = SaveClock::now();
        benchmark::DoNotOptimize(Tamsel::FilePicture::Base64(*scene));
        const double seconds = std::chrono::duration<double>(SaveClock::now() - start).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
    }
    BenchSupport::ReportAgainstTarget(state, times, 300);
}
BENCHMARK(BM_SavePreviewOfCrowdedLabel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}
