// Whether each command behind the main window's toolbar and tool buttons may run now, asked of the
// command service as a click on each would ask it, on the crowded label with 100 elements selected.
// Goal: all of them within 2 ms, so that a refresh asking them stays inside its 16 ms frame.
// Run: build/bin/bench_authoring --benchmark_filter=CommandAvailability
#include "support/Guids.h"
#include "support/ShownShell.h"

#include "commands/AppCommands.h"
#include "mainwindow/tools/ToolColumn.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

// The commands the buttons route to, as the command service finds them.
std::vector<std::string> ButtonCommandIds(Tamsel::TamselShell& shell)
{
    std::vector<std::string> keys;
    for (const char* id : {"new", "open", "save", "export", "ready-templates", "prepare", "print-window", "print-express",
             "guides", "rulers", "grid", "zoomOut", "zoomIn", "fit", "left", "right", "theme", "settings"}) {
        keys.push_back(std::string("editor.toolbar.") + id);
    }
    for (const auto& [tool, button] : shell.Tools().Buttons()) {
        keys.push_back("editor.tools." + tool);
    }
    std::vector<std::string> ids;
    for (const std::string& key : keys) {
        if (const auto id = Tamsel::AppCommands::ButtonCommand(key); id && shell.Commands().Find(*id) != nullptr) {
            ids.push_back(*id);
        }
    }
    return ids;
}

void BM_CommandAvailabilityOfTheButtons(benchmark::State& state)
{
    Tamsel::TamselShell& shell = BenchSupport::KeptCrowdedShell();
    std::vector<std::string> selection;
    for (int n = 1; n <= 100; ++n) {
        selection.push_back(TestSupport::Guid(n));
    }
    shell.Author().SelectSet(selection);
    BenchSupport::SettleEvents();
    if (shell.Context().VisibleWindow("message") != nullptr) {
        state.SkipWithError("a message stands over the window");
        return;
    }
    const std::vector<std::string> ids = ButtonCommandIds(shell);
    state.counters["commands"] = static_cast<double>(ids.size());
    std::vector<double> times;
    int available = 0;
    for (auto _ : state) {
        available = 0;
        const auto start = std::chrono::steady_clock::now();
        for (const std::string& id : ids) {
            available += shell.Commands().Can(id, &shell) ? 1 : 0;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
    }
    state.counters["available"] = available;
    shell.Author().Select(std::nullopt);
    BenchSupport::SettleEvents();
    BenchSupport::ReportAgainstTarget(state, times, 2);
}
BENCHMARK(BM_CommandAvailabilityOfTheButtons)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

}
