// The shortcuts window, offscreen, over the real command table: made and shown over its owner with
// the "Файл" section listed (warm: one window outside the measure), and one letter typed into the
// search field, through the key event, to the rebuilt list of every matching command with the rows
// in view made. Goals: shown within 150 ms, a keystroke within 16 ms.
// Run: build/bin/bench_mainwindow --benchmark_filter=Shortcut
#include "app/commands/CommandTestSupport.h"
#include "support/RoutedApplication.h"

#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "shortcuts/ShortcutWindow.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/fields/UField.h"

#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace {

using ShortcutBenchClock = std::chrono::steady_clock;

struct ShortcutBenchOwner {
    ShortcutBenchOwner()
    {
        for (const Tamsel::AppCommand& command : owner.commands.Commands()) {
            owner.owner.Unavailable.insert(command.Id);
        }
    }

    // Made and shown; settled until the rows in view exist.
    void Show()
    {
        window = new Tamsel::ShortcutWindow(owner.commands, owner.context, std::nullopt);
        opened.emplace(Tamsel::ShortcutWindow::Open(window, &owner.window));
        BenchSupport::SettleEvents();
    }
    void Close()
    {
        window->Window().close();
        BenchSupport::SettleEvents();
        opened.reset();
        window = nullptr;
    }

    QApplication& application = BenchSupport::RoutedApplication();
    CommandTestSupport::CommandWindow owner {
        Tamsel::Paths::At("runtime/profile/bench-shortcuts-" + Orvane::Core::GuidText::NewCompact() + ".json")};
    Tamsel::ShortcutWindow* window = nullptr;
    std::optional<QCoro::Task<Tamsel::ShortcutSessionState>> opened;
};

void ShortcutBenchReport(benchmark::State& state, std::vector<double> times, double targetMs)
{
    std::ranges::sort(times);
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["target_ms"] = targetMs;
}

void ShortcutWindowShown(benchmark::State& state)
{
    ShortcutBenchOwner bench;
    bench.Show();
    bench.Close();
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = ShortcutBenchClock::now();
        bench.Show();
        const double seconds = std::chrono::duration<double>(ShortcutBenchClock::now() - start).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
        bench.Close();
    }
    ShortcutBenchReport(state, times, 150);
}
BENCHMARK(ShortcutWindowShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void ShortcutSearchKeystroke(benchmark::State& state)
{
    ShortcutBenchOwner bench;
    bench.Show();
    Tamsel::UField& search = bench.window->SearchField();
    std::vector<double> times;
    std::size_t rows = 0;
    double fillMs = 0;
    for (auto _ : state) {
        // "о" lists most commands of every section under their headings.
        const auto start = ShortcutBenchClock::now();
        QKeyEvent press(QEvent::KeyPress, 0x41E, Qt::NoModifier, 32, 0, 0, QStringLiteral("о"));
        QApplication::sendEvent(&search, &press);
        const auto filled = ShortcutBenchClock::now();
        BenchSupport::SettleEvents();
        fillMs += std::chrono::duration<double, std::milli>(filled - start).count();
        const double seconds = std::chrono::duration<double>(ShortcutBenchClock::now() - start).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
        rows = bench.window->Matches().size();
        search.clear();
        BenchSupport::SettleEvents();
    }
    state.counters["matches"] = static_cast<double>(rows);
    // The share of the keystroke spent before the posted passes: the list filled and its rows made.
    state.counters["fill_ms"] = fillMs / static_cast<double>(times.size());
    ShortcutBenchReport(state, times, 16);
    bench.Close();
}
BENCHMARK(ShortcutSearchKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

}
