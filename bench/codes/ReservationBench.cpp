// Reservation and printing on the store of 500,000 codes: a move of 10,000 free codes to reserved
// with a pending print of 10,000 labels, the settling of that print with every label printed, and
// a look at free codes on the unchanged store. Each move and settlement reads the store for change
// and writes it whole (about 110 MB), so that write is most of their time.
// Run: build/bin/bench_codes --benchmark_filter=Reserv
#include "LargeCodeStore.h"

#include "appcore/codes/store/ReprintJob.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using Tamsel::HonestCodeStore;

constexpr int JobLabels = 10'000;

std::string JobId(int n)
{
    std::string digits = std::to_string(n);
    return "print-" + std::string(32 - digits.size(), '0') + digits;
}

// The first free codes of a product, one per label, with the pending print that describes them.
struct PrintJob {
    std::vector<std::string> codes;
    Tamsel::ReprintJob pending;
};

PrintJob FreeCodesJob(const HonestCodeStore& store, int product, const std::string& id)
{
    PrintJob job;
    const auto content = store.ReadQuery();
    for (const auto& [key, entry] : content->Products.at(static_cast<std::size_t>(product)).Codes) {
        if (std::ssize(job.codes) == JobLabels) {
            break;
        }
        if (entry.Available(false)) {
            job.codes.push_back(entry.Code);
        }
    }
    job.pending.Id = id;
    job.pending.Title = "Этикетка";
    job.pending.Printer = "TSC";
    job.pending.Total = JobLabels;
    job.pending.Attempted = 0;
    for (std::size_t i = 0; i < job.codes.size(); ++i) {
        Tamsel::ReprintZiver label;
        label.Position = static_cast<std::int32_t>(i + 1);
        label.Doc = "0123456789abcdef0123456789abcdef";
        label.Codes["code"] = job.codes[i];
        job.pending.Labels.push_back(std::move(label));
    }
    return job;
}

void ReserveForAPrintOf10000Labels(benchmark::State& state)
{
    auto& fixture = LargeCodeStore::Fixture();
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string id = JobId(++run);
        const PrintJob job = FreeCodesJob(fixture.store, run % LargeCodeStore::Products, id);
        state.ResumeTiming();
        const bool moved = fixture.store.Move(job.codes, "free", "reserved", id, std::nullopt, {.pending = &job.pending});
        state.PauseTiming();
        if (!moved) {
            state.SkipWithError("the move was refused");
            break;
        }
        // Every code free again, so the store keeps its size.
        fixture.store.FinishAttempt(id, 0);
        state.ResumeTiming();
    }
}

void FinishAPrintOf10000Labels(benchmark::State& state)
{
    auto& fixture = LargeCodeStore::Fixture();
    int run = 1000;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string id = JobId(++run);
        const PrintJob job = FreeCodesJob(fixture.store, run % LargeCodeStore::Products, id);
        fixture.store.Move(job.codes, "free", "reserved", id, std::nullopt, {.pending = &job.pending});
        fixture.store.Attempt(id, JobLabels);
        state.ResumeTiming();
        fixture.store.FinishAttempt(id, JobLabels);
    }
}

void PeekOnUnchangedStore(benchmark::State& state)
{
    auto& fixture = LargeCodeStore::Fixture();
    const std::string gtin = LargeCodeStore::GtinOf(LargeCodeStore::Products - 1);
    fixture.store.ReadQuery();
    for (auto _ : state) {
        benchmark::DoNotOptimize(fixture.store.Peek(gtin, 10));
    }
}

}

BENCHMARK(ReserveForAPrintOf10000Labels)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FinishAPrintOf10000Labels)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(PeekOnUnchangedStore)->Unit(benchmark::kMicrosecond);
