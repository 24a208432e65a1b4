// A field's settings dialog over the crowded label of 1,000 elements, offscreen. DateDialogOpen:
// from EditField of a best-before field to the end of the dialog's first paint (goal: 100 ms);
// ColumnDialogOpen: the same for a table-column field.
// Run: build/bin/bench_mainwindow --benchmark_filter=FieldSettings
#include "support/PaintedFrames.h"
#include "support/ShownShell.h"
#include "support/TargetReport.h"

#include "appcore/fields/FieldMaking.h"
#include "datapanel/settings/FieldTools.h"
#include "toolkit/context/UiContext.h"

#include <benchmark/benchmark.h>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Orvane::Core::Json;

void FieldSettingsOpen(benchmark::State& state, const std::string& kind, const std::string& windowId)
{
    Tamsel::TamselShell& shell = BenchSupport::KeptCrowdedShell();
    Json field = Tamsel::FieldMaking::NewField(kind, "Поле замера");
    if (kind == "column") {
        field["column"] = "Столбец 1";
    }
    const std::string id = field["id"];
    shell.Author().Edit([&field](Json& document) {
        document["variables"] = Json::array({field});
    });
    BenchSupport::SettleEvents();
    std::vector<double> times;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        QCoro::Task<> editing = shell.Fields().EditField(id);
        QWidget* dialog = shell.Context().VisibleWindow(windowId);
        if (dialog == nullptr) {
            state.SkipWithError("the dialog did not open");
            break;
        }
        BenchSupport::PaintedFrames painted(*dialog);
        if (!painted.WaitBeyond(0, std::chrono::milliseconds(5000))) {
            state.SkipWithError("the dialog was not painted");
            break;
        }
        times.push_back(std::chrono::duration<double, std::milli>(painted.LastEnd() - start).count());
        dialog->close();
        QCoro::waitFor(std::move(editing));
        BenchSupport::SettleEvents();
    }
    BenchSupport::ReportAgainstTarget(state, times, 100);
}

void FieldSettingsDateDialogOpen(benchmark::State& state)
{
    FieldSettingsOpen(state, "bestBefore", "field-settings");
}
BENCHMARK(FieldSettingsDateDialogOpen)->Unit(benchmark::kMillisecond)->Iterations(20);

void FieldSettingsColumnDialogOpen(benchmark::State& state)
{
    FieldSettingsOpen(state, "column", "field-column");
}
BENCHMARK(FieldSettingsColumnDialogOpen)->Unit(benchmark::kMillisecond)->Iterations(20);

}
