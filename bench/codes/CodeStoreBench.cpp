// The marking-code store at size: 500,000 codes in 20 products (about 110 MB of JSON). A query
// on the unchanged store, a parsing read with its peak memory, a read for change from the cache
// (copied while a reader holds it, else taken), a write with the previous copy, and a retention
// pass with nothing due. The sealing only frames the bytes, so AES-GCM's own time (about 0.1 s for
// 110 MB with AES-NI) comes on top.
// Run: build/bin/bench_codes
#include "LargeCodeStore.h"
#include "support/ResidentMemory.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {

using CodeStoreTests::StoreFixture;
using Tamsel::HonestCodeStore;

StoreFixture& LargeStoreFixture()
{
    return LargeCodeStore::Fixture();
}

void QueryOnUnchangedStore(benchmark::State& state)
{
    auto& fixture = LargeStoreFixture();
    fixture.store.ReadQuery();
    for (auto _ : state) {
        benchmark::DoNotOptimize(fixture.store.WithLock([&] { return fixture.store.ReadQuery(); }));
    }
}

void ParsingRead(benchmark::State& state)
{
    auto& fixture = LargeStoreFixture();
    std::int64_t peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Peak resident memory counted from here (Linux's clear_refs "5" resets it).
        std::ofstream("/proc/self/clear_refs") << "5";
        const auto before = BenchSupport::StatusKilobytes("VmRSS:");
        state.ResumeTiming();
        auto parsed = fixture.store.Parse();
        benchmark::DoNotOptimize(parsed);
        state.PauseTiming();
        peak = std::max(peak, BenchSupport::StatusKilobytes("VmHWM:") - before);
        parsed = {};
        state.ResumeTiming();
    }
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(fixture.store.Path())) / 1e6;
}

// With a reader holding the cached content it is copied; without, it is taken and given back.
void ReadForChangeFromCache(benchmark::State& state)
{
    auto& fixture = LargeStoreFixture();
    fixture.store.ReadQuery();
    const bool readerHolds = state.range(0) != 0;
    for (auto _ : state) {
        const auto reader = readerHolds ? fixture.store.ReadQuery() : nullptr;
        auto content = fixture.store.ReadForChange();
        benchmark::DoNotOptimize(content);
        if (!readerHolds) {
            fixture.store.KeepUnchanged(std::move(content));
        }
    }
}

void WriteWithPreviousCopy(benchmark::State& state)
{
    auto& fixture = LargeStoreFixture();
    const auto content = fixture.store.ReadForChange();
    for (auto _ : state) {
        fixture.store.Write(content, false);
    }
}

void RetentionWithNothingDue(benchmark::State& state)
{
    auto& fixture = LargeStoreFixture();
    auto content = std::make_shared<HonestCodeStore::Data>(*fixture.store.ReadQuery());
    for (auto _ : state) {
        benchmark::DoNotOptimize(fixture.store.ApplyRetention(*content, false));
    }
}

}

BENCHMARK(QueryOnUnchangedStore)->Unit(benchmark::kMicrosecond);
BENCHMARK(ParsingRead)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReadForChangeFromCache)->ArgName("reader_holds")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(WriteWithPreviousCopy)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(RetentionWithNothingDue)->Unit(benchmark::kMillisecond);
