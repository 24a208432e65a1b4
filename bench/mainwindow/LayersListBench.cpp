// The main window's layers list refreshed on the 1,000-element label, offscreen: with nothing
// changed (the same snapshot: only the selection marks of the made rows), after a move (a new
// snapshot with the same key: the key is computed again, no rebuild) and after a rename (a full
// rebuild: 1,000 row models, the panel's keys, the first page of rows made, the descriptors pruned).
// Only the refresh is timed, not the edit before it nor the deletion of the old rows after it.
// Goals: unchanged and moved within 2 ms, renamed within 10 ms.
// Run: build/bin/bench_mainwindow
#include "support/EditorLabels.h"
#include "support/RoutedApplication.h"
#include "support/ThousandElementLabel.h"

#include "appearance/builtin/UiDefaults.h"
#include "appearance/styles/InterfaceStyles.h"
#include "core/json/Json.h"
#include "editor/StageEditor.h"
#include "mainwindow/LayersList.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/controls/UScroll.h"
#include "toolkit/rows/RecycledRowsPanel.h"

#include <QCoreApplication>
#include <QFrame>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace {

using Orvane::Core::Json;

struct LayersBenchWindow {
    LayersBenchWindow()
    {
        viewer.setFrameShape(QFrame::NoFrame);
        // The left panel's list at a common window height: about 25 rows in view.
        viewer.resize(260, 700);
        panel = new Tamsel::RecycledRowsPanel(context, 0, Tamsel::LayersList::RowHeight, false);
        viewer.SetContent(panel);
        viewer.show();
        engine.Document()->New(TestSupport::ThousandElementLabel(), false);
        list = std::make_unique<Tamsel::LayersList>(
            context, engine, *panel, [](std::function<void()> action) { action(); }, std::function<void()>());
        list->Refresh("tab1");
        BenchSupport::SettleEvents();
        // A selection to mark, as while editing.
        engine.Select(TestSupport::Guid(TestSupport::ThousandElementLabelText + 1));
        list->Refresh("tab1");
    }
    ~LayersBenchWindow() { list.reset(); }

    // Times one refresh after the change.
    double Timed(const std::function<void()>& change)
    {
        if (change) {
            change();
        }
        const auto start = std::chrono::steady_clock::now();
        const bool rebuilt = list->Refresh("tab1");
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        rebuilds += rebuilt ? 1 : 0;
        BenchSupport::SettleEvents();
        return elapsed.count();
    }

    QApplication& application = BenchSupport::RoutedApplication();
    Tamsel::UiDispatcher dispatcher;
    Tamsel::InterfaceStyles styles {dispatcher, Tamsel::UiDefaults::Program()};
    Tamsel::UiContext context {styles};
    Tamsel::UScroll viewer {context, "editor.left.layers.viewport"};
    Tamsel::RecycledRowsPanel* panel = nullptr;
    Tamsel::StageEditor engine {TestSupport::SharedShaper()};
    std::unique_ptr<Tamsel::LayersList> list;
    int rebuilds = 0;
};

void LayersBenchReport(benchmark::State& state, const LayersBenchWindow& window)
{
    state.counters["rebuilds_per_refresh"] = double(window.rebuilds) / double(state.iterations());
    state.counters["rows"] = double(window.list->Count());
    state.counters["rows_made"] = double(window.panel->CreatedCount());
}

void RefreshUnchangedOf1000Layers(benchmark::State& state)
{
    LayersBenchWindow window;
    for (auto _ : state) {
        state.SetIterationTime(window.Timed(nullptr));
    }
    LayersBenchReport(state, window);
}
BENCHMARK(RefreshUnchangedOf1000Layers)->UseManualTime()->Unit(benchmark::kMillisecond);

void RefreshAfterAMoveOf1000Layers(benchmark::State& state)
{
    LayersBenchWindow window;
    double x = 0;
    for (auto _ : state) {
        x = x == 0 ? 0.5 : 0;
        state.SetIterationTime(window.Timed([&] {
            window.engine.Edit([x](Json& document) { document["elements"][10]["xMM"] = 1.0 + x; });
        }));
    }
    LayersBenchReport(state, window);
}
BENCHMARK(RefreshAfterAMoveOf1000Layers)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

void RefreshAfterARenameOf1000Layers(benchmark::State& state)
{
    LayersBenchWindow window;
    int turn = 0;
    for (auto _ : state) {
        const std::string name = "Название " + std::to_string(++turn);
        state.SetIterationTime(window.Timed([&] {
            window.engine.Edit([&name](Json& document) { document["elements"][10]["name"] = name; });
        }));
    }
    LayersBenchReport(state, window);
}
BENCHMARK(RefreshAfterARenameOf1000Layers)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

}
