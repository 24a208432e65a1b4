// The data panel in the main window, offscreen. ConnectDialogOpen100000: "Подключить таблицу" for a
// table of 100,000 rows × 10 columns already read, from the call to the end of the preview's first
// paint (goal: 300 ms; the widths come from the first 200 rows). RowStep: a click on the status
// line's next-row button with the crowded label of 1,000 elements, 20 of its texts bound to columns,
// from the click to the end of the canvas paint of the new row scene, the panel's rows rebuilt for
// the new row on the way (goal: 16 ms at p95). EqualSignature: a refresh of the panel with nothing
// changed on that label, the content signature found equal (goal: 1 ms). Rebuild16384Columns: the
// panel rebuilt (signature cleared) on a label whose table has 16,384 columns, from the call until
// the rows in view are made and the posted work is done (goal: 50 ms).
// Run: build/bin/bench_mainwindow --benchmark_filter=DataPanel
#include "support/ClickToFrame.h"
#include "support/CsvTable.h"
#include "support/PaintedFrames.h"
#include "support/ShownShell.h"
#include "support/TargetReport.h"

#include "canvas/PaperCanvas.h"
#include "data/TableData.h"
#include "datapanel/ConnectState.h"
#include "datapanel/ConnectTableDialog.h"
#include "datapanel/DataPanel.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/rows/DataTableViewport.h"


#include <benchmark/benchmark.h>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Orvane::Core::Json;

Tamsel::TableData GoodsTable(int rows, int columns)
{
    return BenchSupport::CsvTable(
        rows, columns, [](int r, int c) { return "Значение " + std::to_string(r) + "-" + std::to_string(c); });
}

double Ms(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

void DataPanelConnectDialogOpen100000(benchmark::State& state)
{
    auto shell = BenchSupport::ShownShell("runtime/bench-data-panel-connect");
    const Tamsel::TableData table = GoodsTable(100'000, 10);
    std::vector<double> times;
    for (auto _ : state) {
        auto connectState = std::make_shared<Tamsel::ConnectState>("/bench/Товары.csv", table);
        const Clock::time_point start = Clock::now();
        QCoro::Task<std::optional<std::string>> showing
            = Tamsel::ConnectTableDialog::Show(shell->Context(), *shell, connectState);
        QWidget* dialog = shell->Context().VisibleWindow(Tamsel::ConnectTableDialog::WindowId);
        Tamsel::DataTableViewport* view = nullptr;
        for (QWidget* child : dialog == nullptr ? QList<QWidget*>() : dialog->findChildren<QWidget*>()) {
            // No meta-object of its own: findChild would take any widget for it.
            view = view != nullptr ? view : dynamic_cast<Tamsel::DataTableViewport*>(child);
        }
        if (view == nullptr) {
            state.SkipWithError("the dialog did not open");
            break;
        }
        BenchSupport::PaintedFrames painted(view->Body());
        if (!painted.WaitBeyond(0, std::chrono::milliseconds(5000))) {
            state.SkipWithError("the preview was not painted");
            break;
        }
        times.push_back(Ms(painted.LastEnd() - start));
        dialog->close();
        QCoro::waitFor(std::move(showing));
        BenchSupport::SettleEvents();
    }
    BenchSupport::ReportAgainstTarget(state, times, 300);
}
BENCHMARK(DataPanelConnectDialogOpen100000)->Unit(benchmark::kMillisecond)->Iterations(10);

// The crowded label with 20 of its texts showing column fields, connected to a table of 50 rows.
void BindCrowdedLabel(Tamsel::TamselShell& shell)
{
    shell.Author().Edit([](Json& document) {
        Json variables = Json::array();
        int bound = 0;
        for (Json& element : document["elements"]) {
            if (element["kind"] != "text" || bound == 20) {
                continue;
            }
            const std::string name = "Поле " + std::to_string(++bound);
            element["text"] = "{" + name + "}";
            variables.push_back({{"id", "00000000-0000-4000-8000-0000000000" + std::to_string(10 + bound)},
                {"name", name}, {"kind", "column"}, {"column", "Столбец " + std::to_string((bound - 1) % 10 + 1)},
                {"sample", "x"}});
        }
        document["variables"] = std::move(variables);
    });
    const Tamsel::TableData table = GoodsTable(50, 10);
    std::vector<std::int32_t> all {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    shell.Data().Connect().StoreConnectedTable(table, "/bench/rows.csv", "Строки", all, false, true);
    BenchSupport::SettleEvents();
}

void DataPanelRowStep(benchmark::State& state)
{
    Tamsel::TamselShell& shell = BenchSupport::KeptCrowdedShell();
    BindCrowdedLabel(shell);
    const std::vector<double> times = BenchSupport::ClickToFrame(state, shell, "editor.status.data.next", "no row stepper");
    BenchSupport::ReportAgainstTarget(state, times, 16);
}
BENCHMARK(DataPanelRowStep)->Unit(benchmark::kMillisecond)->Iterations(40);

void DataPanelEqualSignature(benchmark::State& state)
{
    Tamsel::TamselShell& shell = BenchSupport::KeptCrowdedShell();
    BindCrowdedLabel(shell);
    shell.Data().RefreshDataPanel();
    const std::string signature = shell.Data().Signature();
    std::vector<double> times;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        shell.Data().RefreshDataPanel();
        times.push_back(Ms(Clock::now() - start));
    }
    if (shell.Data().Signature() != signature) {
        state.SkipWithError("the signature changed");
    }
    BenchSupport::ReportAgainstTarget(state, times, 1);
}
BENCHMARK(DataPanelEqualSignature)->Unit(benchmark::kMicrosecond)->Iterations(200);

void DataPanelRebuild16384Columns(benchmark::State& state)
{
    auto shell = BenchSupport::ShownShell("runtime/bench-data-panel-columns");
    QCoro::waitFor(shell->Tabs().AddDocument(TestSupport::ThousandElementLabel(), std::nullopt, true));
    BenchSupport::SettleEvents();
    const Tamsel::TableData table = GoodsTable(2, 16'384);
    std::vector<std::int32_t> all(16'384);
    for (std::int32_t c = 0; c < 16'384; ++c) {
        all[static_cast<std::size_t>(c)] = c;
    }
    shell->Data().Connect().StoreConnectedTable(table, "/bench/wide.csv", "Широкая", all, false, true);
    BenchSupport::SettleEvents();
    std::vector<double> times;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        shell->Data().Changed();
        // The rows in view are made in the passes the rebuild posts.
        BenchSupport::SettleEvents();
        times.push_back(Ms(Clock::now() - start));
    }
    if (shell->Data().Fields().Entries().size() < 16'384) {
        state.SkipWithError("not every column listed");
    }
    BenchSupport::ReportAgainstTarget(state, times, 50);
}
BENCHMARK(DataPanelRebuild16384Columns)->Unit(benchmark::kMillisecond)->Iterations(20);

}
