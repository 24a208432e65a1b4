// The main window's layers list refreshed on the 1,000-element label, offscreen: with nothing
// changed (the same snapshot: only the selection marks of the made rows), after a move (a new
// snapshot with the same key: the key is computed again, no rebuild) and after a rename (a full
// rebuild: 1,000 row models, the panel's keys, the first page of rows made, the descriptors pruned).
// Only the refresh is timed, not the edit before it nor the deletion of the old rows after it.
// Goals: unchanged and moved within 2 ms, renamed within 10 ms.
// With the list following the editor as the window does: a click on a row (press and release by the
// pointer) to the selection repainted, and one pointer move of a row drag to the drop line repainted.
// Goals: 16 ms each (one frame).
// Run: build/bin/bench_mainwindow
#include "support/EditorLabels.h"
#include "support/Guids.h"
#include "support/RoutedApplication.h"
#include "support/TargetReport.h"
#include "support/ThousandElementLabel.h"

#include "appearance/builtin/UiDefaults.h"
#include "appearance/styles/InterfaceStyles.h"
#include "core/json/Json.h"
#include "editor/StageEditor.h"
#include "mainwindow/layers/LayerRowDrag.h"
#include "mainwindow/layers/LayersList.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/rows/RecycledRowsPanel.h"

#include <QCoreApplication>
#include <QFrame>
#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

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

namespace {

// The list refreshed after every change of the editor, as the main window does it.
struct FollowingLayersWindow : LayersBenchWindow {
    FollowingLayersWindow()
    {
        viewer.activateWindow();
        changed = engine.Changed.Subscribe([this] { list->Refresh("tab1"); });
        BenchSupport::SettleEvents();
    }
    ~FollowingLayersWindow() { engine.Changed.Unsubscribe(changed); }

    // The made row of the element with the number: the top rows are the last elements.
    Tamsel::UButton& Row(int n) const
    {
        Tamsel::UiBinding* binding
            = styles.Find("editor.layers." + list->DocumentId() + "." + TestSupport::Guid(n));
        auto* row = binding ? dynamic_cast<Tamsel::UButton*>(binding->View()) : nullptr;
        if (row == nullptr) {
            throw std::logic_error("the row of element " + std::to_string(n) + " is not made");
        }
        return *row;
    }
    QPoint OnRow(const Tamsel::UButton& row, QPoint inPanel) const { return row.mapFromGlobal(panel->mapToGlobal(inPanel)); }

    std::uint64_t changed = 0;
};

double LayersBenchMilliseconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void LayerClickOf1000Layers(benchmark::State& state)
{
    FollowingLayersWindow window;
    std::vector<double> times;
    int turn = 0;
    for (auto _ : state) {
        // Two rows in view by turns, so that every click changes the selection.
        Tamsel::UButton& row = window.Row(++turn % 2 == 0 ? 1000 : 995);
        const auto start = std::chrono::steady_clock::now();
        QTest::mouseClick(&row, Qt::LeftButton, {}, row.rect().center());
        while (!row.Selected()) {
            QCoreApplication::processEvents();
        }
        window.viewer.repaint();
        const double ms = LayersBenchMilliseconds(start);
        state.SetIterationTime(ms / 1000);
        times.push_back(ms);
        BenchSupport::SettleEvents();
    }
    BenchSupport::ReportAgainstTarget(state, times, 16);
    LayersBenchReport(state, window);
}
BENCHMARK(LayerClickOf1000Layers)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

void LayerDragFrameOf1000Layers(benchmark::State& state)
{
    FollowingLayersWindow window;
    Tamsel::UButton& row = window.Row(998);
    const QPoint pressed = row.geometry().center();
    QTest::mousePress(&row, Qt::LeftButton, {}, window.OnRow(row, pressed));
    QTest::mouseMove(&row, window.OnRow(row, pressed + QPoint(0, 10)));
    BenchSupport::SettleEvents();
    const Tamsel::LayerRowDrag* drag = window.list->PendingDrag();
    if (drag == nullptr || !drag->Dragging()) {
        state.SkipWithError("the drag did not start");
        return;
    }
    std::vector<double> times;
    int turn = 0;
    for (auto _ : state) {
        // Up and down over the rows in view, crossing a row boundary at every move.
        const QPoint to(pressed.x(), 40 + (++turn % 20) * 28);
        const auto start = std::chrono::steady_clock::now();
        QTest::mouseMove(&row, window.OnRow(row, to));
        window.viewer.repaint();
        const double ms = LayersBenchMilliseconds(start);
        state.SetIterationTime(ms / 1000);
        times.push_back(ms);
    }
    window.list->CancelDrag();
    QTest::mouseRelease(&row, Qt::LeftButton, {}, window.OnRow(row, pressed));
    BenchSupport::ReportAgainstTarget(state, times, 16);
    LayersBenchReport(state, window);
}
BENCHMARK(LayerDragFrameOf1000Layers)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

}
