// Numeric cells shown under a code the read has already translated (goal: 5 million calls a second).
// Run: build/bin/bench_data --benchmark_filter=Show
#include "data/formats/SpreadsheetFormat.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <string_view>

namespace {

using Tamsel::SpreadsheetFormat;
using Tamsel::SpreadsheetFormatCodes;

// One column of cells: raw values cycled under one format, as a sheet's column is read.
void ShowColumn(benchmark::State& state, int id, std::optional<std::string_view> code)
{
    static constexpr std::string_view raws[] = {"1234.5", "45000.25", "0.1234", "987654.321", "17", "0.75"};
    SpreadsheetFormatCodes translated;
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SpreadsheetFormat::Show(raws[next], id, code, false, translated));
        next = next + 1 == std::size(raws) ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

void ShowAmountInRoubles(benchmark::State& state) { ShowColumn(state, 164, "#,##0.00 [$₽-419]"); }
void ShowDate(benchmark::State& state) { ShowColumn(state, 14, std::nullopt); }
void ShowPercent(benchmark::State& state) { ShowColumn(state, 10, std::nullopt); }
void ShowGeneral(benchmark::State& state) { ShowColumn(state, 0, std::nullopt); }
void ShowTime(benchmark::State& state) { ShowColumn(state, 21, std::nullopt); }

// A 13-digit code under General, kept as it is.
void ShowBarcode(benchmark::State& state)
{
    SpreadsheetFormatCodes translated;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SpreadsheetFormat::Show("4601234567890", 0, std::nullopt, false, translated));
    }
    state.SetItemsProcessed(state.iterations());
}

}

BENCHMARK(ShowAmountInRoubles);
BENCHMARK(ShowDate);
BENCHMARK(ShowPercent);
BENCHMARK(ShowGeneral);
BENCHMARK(ShowTime);
BENCHMARK(ShowBarcode);
