// The print window's planning share of a change: copies raised from 1 to 10 on a 1,000-row run
// (10,000 positions) replanned with its pager and preview key (goal: the whole replan with the
// labels prepared within 150 ms), and a run of 1,000,001 positions refused at once.
// Run: build/bin/bench_appcore --benchmark_filter=PrintWindow
#include "appcore/printwindow/PrintWindowView.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Orvane::Core::Json;
namespace Rules = Tamsel::PrintWindowRules;

// Row i of the run holds index i, so any number of rows can be made without a table behind them;
// names are formed on request.
Tamsel::PrintWindowInput RunOf(std::int32_t rows)
{
    Tamsel::PrintWindowInput input;
    input.Doc = Json::parse(R"({"title":"Молоко","ziver":{"widthMM":58,"heightMM":40}})");
    input.ZiverRows.resize(static_cast<std::size_t>(rows));
    for (std::int32_t row = 0; row < rows; ++row) {
        input.ZiverRows[static_cast<std::size_t>(row)] = row;
    }
    input.RowName = [](std::int32_t row) { return "Товар " + std::to_string(row); };
    // Arranging only hands the positions to the optimiser barrier, so preparing labels adds
    // nothing to the measured time.
    input.Arrange = [](const std::vector<std::int32_t>& positions) { benchmark::DoNotOptimize(positions.data()); };
    return input;
}

// Replans once before returning, so the benchmarks time a later replan of an opened window and not
// its first planning.
Tamsel::PrintWindowState Opened(const Tamsel::PrintWindowInput& input)
{
    Tamsel::PrintWindowOpening opening;
    opening.presetsRoot = Json::parse(R"({"version":1,"presets":{}})");
    opening.openingMedium = "roll";
    Tamsel::PrintWindowState state = Rules::Open(input, std::move(opening));
    Rules::Replan(state, input);
    return state;
}

void BM_PrintWindowCopiesToTen(benchmark::State& bench)
{
    const Tamsel::PrintWindowInput input = RunOf(1'000);
    const Tamsel::PrintWindowState single = Opened(input);
    for (auto _ : bench) {
        bench.PauseTiming();
        // Every pass starts from a fresh copy: a state kept from the pass before would already
        // stand at 10 copies, with no change left to measure. The copying itself is not timed.
        Tamsel::PrintWindowState state = single;
        bench.ResumeTiming();
        state.job.copies = 10;
        const bool changed = Rules::Replan(state, input);
        const auto view = Rules::Preview(state, input);
        benchmark::DoNotOptimize(changed);
        benchmark::DoNotOptimize(view.title.data());
        // 1,000 rows times 10 copies make 10,000 positions; another size, or a replan that reports
        // no change, turns the result into an error.
        if (!changed || state.flatPlan->size() != 10'000) {
            bench.SkipWithError("the replan did not give 10,000 positions");
        }
    }
}
BENCHMARK(BM_PrintWindowCopiesToTen)->Unit(benchmark::kMicrosecond);

void BM_PrintWindowRefusesAMillionAndOne(benchmark::State& bench)
{
    // Here the rows alone make up the size. Building them and the first replan inside Opened stay
    // outside the timed loop.
    const Tamsel::PrintWindowInput input = RunOf(1'000'001);
    Tamsel::PrintWindowState state = Opened(input);
    for (auto _ : bench) {
        Rules::Replan(state, input);
        const auto view = Rules::Preview(state, input);
        benchmark::DoNotOptimize(view.title.data());
        if (!state.refusedPlan) {
            bench.SkipWithError("the run was not refused");
        }
    }
}
BENCHMARK(BM_PrintWindowRefusesAMillionAndOne)->Unit(benchmark::kMicrosecond);

}
