// The choice picker with 300 options, offscreen: opening it (the dialog laid out, shown, its first
// rows made and painted) and one search keystroke (a key press in the field, the list refilled, the
// rows near the viewport made and painted). Closing is not timed.
// Goals: open within 50 ms, each keystroke within 16 ms.
// Run: build/bin/bench_controls --benchmark_filter=ChoicePicker
#include "support/PickerHost.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr int PickerBenchOptions = 300;

// Font-like captions, so that a typed digit keeps about a tenth of them.
std::vector<Tamsel::ChoiceOption> PickerBenchFonts()
{
    std::vector<Tamsel::ChoiceOption> options;
    for (int index = 0; index < PickerBenchOptions; ++index) {
        const std::string name = "Шрифт " + std::to_string(index) + " Regular";
        options.push_back({name, name});
    }
    return options;
}

void BM_ChoicePickerOpen300(benchmark::State& state)
{
    BenchSupport::PickerHost bench("font", "Шрифт", PickerBenchFonts());
    for (auto _ : state) {
        QCoro::Task<std::optional<std::string>> task;
        const auto start = std::chrono::steady_clock::now();
        Tamsel::DialogWindow* dialog = bench.Open(task);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (!dialog) {
            state.SkipWithError("the picker did not open");
            break;
        }
        BenchSupport::PickerHost::Close(dialog);
    }
}
BENCHMARK(BM_ChoicePickerOpen300)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ChoicePickerKeystroke300(benchmark::State& state)
{
    BenchSupport::PickerHost bench("font", "Шрифт", PickerBenchFonts());
    QCoro::Task<std::optional<std::string>> task;
    Tamsel::DialogWindow* dialog = bench.Open(task);
    Tamsel::UField* search = BenchSupport::PickerHost::Search(dialog);
    if (!search) {
        state.SkipWithError("the picker did not open");
        return;
    }
    // A digit, then Backspace: every keystroke refills the list, a tenth of it and back to all.
    bool typed = false;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        BenchSupport::PickerHost::Keystroke(
            *search, typed ? Qt::Key_Backspace : Qt::Key_1, typed ? QString() : QStringLiteral("1"));
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        typed = !typed;
    }
    BenchSupport::PickerHost::Close(dialog);
}
BENCHMARK(BM_ChoicePickerKeystroke300)->UseManualTime()->Unit(benchmark::kMillisecond);

}
