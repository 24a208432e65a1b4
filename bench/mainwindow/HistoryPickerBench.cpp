// The history picker of a label that keeps the most versions there are (128), offscreen: from the
// command's start, the index read and the versions listed, to the picker shown with the rows in
// view made. Goal: within 100 ms.
// Run: build/bin/bench_mainwindow --benchmark_filter=History
#include "support/ShownShell.h"
#include "support/TargetReport.h"

#include "documents/editing/DocumentHistory.h"
#include "editor/DocumentSession.h"
#include "editor/EditorEngine.h"
#include "mainwindow/session/VersionHistory.h"
#include "mainwindow/tabs/EditorWorkspace.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/pickers/ChoicePicker.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <vector>

namespace {

using HistoryBenchClock = std::chrono::steady_clock;

// The window with a new label whose history holds 128 versions, each of another width.
Tamsel::TamselShell& HistoryBenchShell()
{
    static Tamsel::TamselShell* const shell = [] {
        Tamsel::TamselShell* made = BenchSupport::ShownShell().release();
        QCoro::waitFor(made->Tabs().AddDocument(Orvane::Editor::EditorEngine::Blank(58, 40), std::nullopt, true));
        BenchSupport::SettleEvents();
        Orvane::Core::Json document = *made->Author().Document()->Current();
        Tamsel::DocumentHistory history(
            made->ProfileFolder(), document["id"].get<std::string>(), Tamsel::DocumentHistory::MaxVersions);
        for (int version = 0; version < Tamsel::DocumentHistory::MaxVersions; ++version) {
            document["ziver"]["widthMM"] = 20 + version;
            history.Append(document, made->Tabs().Active()->Id, std::nullopt);
        }
        return made;
    }();
    return *shell;
}

// The picker opened and settled, then closed: the time it took to show, none when it did not.
std::optional<double> HistoryPickerShownMs(Tamsel::TamselShell& shell)
{
    const auto start = HistoryBenchClock::now();
    QCoro::Task<> restoring = shell.History().Restore();
    auto* picker = dynamic_cast<Tamsel::DialogWindow*>(shell.Context().VisibleWindow(Tamsel::ChoicePicker::WindowId));
    BenchSupport::SettleEvents();
    const double shownMs = std::chrono::duration<double, std::milli>(HistoryBenchClock::now() - start).count();
    if (picker == nullptr) {
        return std::nullopt;
    }
    picker->reject();
    QCoro::waitFor(std::move(restoring));
    BenchSupport::SettleEvents();
    return shownMs;
}

void BM_HistoryPickerOf128Versions(benchmark::State& state)
{
    Tamsel::TamselShell& shell = HistoryBenchShell();
    // Warm: the first picker of the run styles its kinds of control.
    HistoryPickerShownMs(shell);
    std::vector<double> times;
    for (auto _ : state) {
        const std::optional<double> shownMs = HistoryPickerShownMs(shell);
        if (!shownMs) {
            state.SkipWithError("no picker");
            return;
        }
        state.SetIterationTime(*shownMs / 1000);
        times.push_back(*shownMs);
    }
    BenchSupport::ReportAgainstTarget(state, times, 100);
}
BENCHMARK(BM_HistoryPickerOf128Versions)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}
