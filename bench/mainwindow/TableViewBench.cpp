// The table view of a table of 100,000 rows × 30 columns, offscreen, handed to the window as read:
// the library stores at most 1,000,000 cells, so a table this wide never comes from it.
// TableViewOpen100000x30: from the call to the end of the first paint of its rows (goal: 300 ms).
// TableViewWheelNotch100000x30: one wheel notch laid out and painted (goal: 16 ms at p95).
// TableViewOpenStored100000x10: the widest table of 100,000 rows the library holds, opened through
// the data panel with its read from the library included (the same 300 ms).
// Run: build/bin/bench_mainwindow --benchmark_filter=TableView
#include "support/ClickToFrame.h"
#include "support/CsvTable.h"
#include "support/PaintedFrames.h"
#include "support/ShownShell.h"
#include "support/TargetReport.h"

#include "data/TableData.h"
#include "data/library/DataLibrary.h"
#include "datapanel/DataPanel.h"
#include "sources/LabelSources.h"
#include "sources/TableViewWindow.h"
#include "toolkit/rows/DataTableViewport.h"
#include "toolkit/scrolling/UScroll.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using ViewClock = std::chrono::steady_clock;
using Orvane::Core::Json;

// Short cells, so that the stored table stays well under the library's 64 MiB.
Tamsel::TableData WideTable(int rows, int columns)
{
    return BenchSupport::CsvTable(rows, columns, [](int r, int c) { return std::to_string(r * 31 + c); });
}

double ViewMs(ViewClock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

Tamsel::DataTableViewport* ViewOf(QWidget* window)
{
    for (QWidget* child : window == nullptr ? QList<QWidget*>() : window->findChildren<QWidget*>()) {
        // No meta-object of its own: findChild would take any widget for it.
        if (auto* view = dynamic_cast<Tamsel::DataTableViewport*>(child)) {
            return view;
        }
    }
    return nullptr;
}

struct OpenView {
    QCoro::Task<> Viewing;
    Tamsel::DataTableViewport* View = nullptr;
};

QCoro::Task<> OpenWide(Tamsel::TamselShell& shell, const Tamsel::TableData& table)
{
    return Tamsel::TableViewWindow::OpenTableView({.Context = shell.Context(),
                                                       .Owner = shell,
                                                       .Sources = shell.Sources(),
                                                       .Read = [table](const Json&) { return table; },
                                                       .SourceName = [](const Json&) { return std::string("Широкая"); },
                                                       .ShowDataMessage = [](const std::string&) {},
                                                       .RefreshDataPanel = [] {}},
        Json {{"id", "bench-wide"}, {"name", "Широкая"}});
}

// Each round: from the call that opens the window until its rows are painted, against 300 ms.
void TimeOpenings(benchmark::State& state, Tamsel::TamselShell& shell, const std::function<QCoro::Task<>()>& open)
{
    std::vector<double> times;
    for (auto _ : state) {
        const ViewClock::time_point start = ViewClock::now();
        QCoro::Task<> viewing = open();
        QWidget* window = shell.Context().VisibleWindow(Tamsel::TableViewWindow::WindowId);
        Tamsel::DataTableViewport* view = ViewOf(window);
        if (view == nullptr) {
            state.SkipWithError("the window did not open");
            break;
        }
        BenchSupport::PaintedFrames painted(view->Body());
        if (!painted.WaitBeyond(0, std::chrono::milliseconds(5000))) {
            state.SkipWithError("the rows were not painted");
            break;
        }
        times.push_back(ViewMs(painted.LastEnd() - start));
        window->close();
        QCoro::waitFor(std::move(viewing));
        BenchSupport::SettleEvents();
    }
    BenchSupport::ReportAgainstTarget(state, times, 300);
}

void TableViewOpen100000x30(benchmark::State& state)
{
    auto shell = BenchSupport::ShownShell("runtime/bench-table-view-open");
    const Tamsel::TableData table = WideTable(100'000, 30);
    TimeOpenings(state, *shell, [&] { return OpenWide(*shell, table); });
}
BENCHMARK(TableViewOpen100000x30)->Unit(benchmark::kMillisecond)->Iterations(5);

void TableViewOpenStored100000x10(benchmark::State& state)
{
    auto shell = BenchSupport::ShownShell("runtime/bench-table-view-stored");
    const Json item = shell->Data().Library().Put(WideTable(100'000, 10), "/bench/Товары.csv", "Товары");
    TimeOpenings(state, *shell, [&] { return shell->Data().OpenTableView(item); });
}
BENCHMARK(TableViewOpenStored100000x10)->Unit(benchmark::kMillisecond)->Iterations(5);

void TableViewWheelNotch100000x30(benchmark::State& state)
{
    auto shell = BenchSupport::ShownShell("runtime/bench-table-view-scroll");
    const Tamsel::TableData table = WideTable(100'000, 30);
    QCoro::Task<> viewing = OpenWide(*shell, table);
    QWidget* window = shell->Context().VisibleWindow(Tamsel::TableViewWindow::WindowId);
    Tamsel::DataTableViewport* view = ViewOf(window);
    if (view == nullptr) {
        state.SkipWithError("the window did not open");
        return;
    }
    BenchSupport::SettleEvents();
    QWidget& target = *view->Scroll().viewport();
    BenchSupport::PaintedFrames painted(view->Body());
    QScrollBar& bar = *view->Scroll().verticalScrollBar();
    const std::vector<double> times = BenchSupport::StepsToFrame(state, painted,
        {.Ready =
                [&bar] {
                    if (bar.value() >= bar.maximum()) {
                        bar.setValue(0);
                        BenchSupport::SettleEvents();
                    }
                    return true;
                },
            .Step =
                [&target] {
                    const QPointF position(target.rect().center());
                    QWheelEvent wheel(position, target.mapToGlobal(position), {}, {0, -120}, Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
                    QApplication::sendEvent(&target, &wheel);
                }});
    BenchSupport::ReportAgainstTarget(state, times, 16);
    window->close();
    QCoro::waitFor(std::move(viewing));
}
BENCHMARK(TableViewWheelNotch100000x30)->Unit(benchmark::kMillisecond)->Iterations(60);

}
