// Switching between two tabs that each hold the crowded label of 1,000 elements, one of them with
// 100 elements selected: the editor and the canvas handed over, the window refreshed (layers,
// inspector, strip) and painted.
// Run: build/bin/bench_mainwindow --benchmark_filter=TabSwitch
#include "support/ShownShell.h"
#include "support/TargetReport.h"

#include "core/json/Json.h"
#include "core/text/GuidText.h"

#include <benchmark/benchmark.h>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using SwitchClock = std::chrono::steady_clock;

void BM_TabSwitchToPaintedFrame(benchmark::State& state)
{
    auto shell = BenchSupport::CrowdedShell();
    std::vector<std::string> selected;
    for (std::size_t index = 0; index < 100; ++index) {
        selected.push_back(shell->Author().Elements()[index * 10]["id"].get<std::string>());
    }
    shell->Author().SelectSet(selected);
    Orvane::Core::Json other = TestSupport::ThousandElementLabel();
    other["id"] = Orvane::Core::GuidText::New();
    QCoro::waitFor(shell->Tabs().AddDocument(other, std::nullopt, true));
    BenchSupport::SettleEvents();
    std::size_t next = 0;
    std::vector<double> times;
    for (auto _ : state) {
        const auto tab = shell->Tabs().All()[next];
        next = 1 - next;
        const auto start = SwitchClock::now();
        // As a click runs it: with no typed values to settle, the switch completes at once.
        QCoro::Task<bool> switching = shell->Tabs().Switch(tab);
        const bool switched = switching.isReady() && QCoro::waitFor(switching);
        shell->repaint();
        const double seconds = std::chrono::duration<double>(SwitchClock::now() - start).count();
        if (!switched) {
            state.SkipWithError("not switched");
            return;
        }
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
        BenchSupport::SettleEvents();
    }
    BenchSupport::ReportAgainstTarget(state, times, 16);
}
BENCHMARK(BM_TabSwitchToPaintedFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

}
