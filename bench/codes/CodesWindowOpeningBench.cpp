// What the marking-codes window reads on its worker between opening and listing the products, on
// the store of 500,000 codes: the files' owners and the organisation, then the product lines and
// the organisation's files. Goal: the products listed ≤ 1.5 s after opening. With argument 1 each
// run first gives the file a new write time, so the store is parsed again as after another copy's
// write; with 0 the store is as this process last read it. The window's own drawing of the rows
// comes on top (a few milliseconds for 20 rows).
// Run: build/bin/bench_codes --benchmark_filter=CodesWindow
#include "LargeCodeStore.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

void CodesWindowOpening(benchmark::State& state)
{
    const Tamsel::HonestCodeStore& store = LargeCodeStore::Fixture().store;
    std::size_t listed = 0;
    for (auto _ : state) {
        if (state.range(0) == 1) {
            state.PauseTiming();
            std::filesystem::last_write_time(store.Path(), std::filesystem::file_time_type::clock::now());
            state.ResumeTiming();
        }
        std::size_t owners = 0;
        for (const Tamsel::HonestFile& file : store.AllFiles()) {
            owners += file.Owner().size();
        }
        const std::string organisation = store.Organisation();
        const std::vector<Tamsel::HonestProduct> products = store.Products();
        std::size_t files = 0;
        for (const Tamsel::HonestFile& file : store.AllFiles()) {
            files += file.Owner() == organisation ? 1 : 0;
        }
        benchmark::DoNotOptimize(owners + files);
        listed = products.size();
    }
    state.counters["products"] = static_cast<double>(listed);
}

}

BENCHMARK(CodesWindowOpening)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
