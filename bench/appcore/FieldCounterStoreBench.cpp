// Exchange on a counter file of 10,000 counters (about 0.5 MB): the file read, checked and
// written again whole under the store's lock, one counter moved (goal under 20 ms). Half of the
// counters hold a reservation, so the written form carries pending ranges too. The file's reading
// and checking alone is measured beside it, to tell reading from writing.
// Run: build/bin/bench_appcore --benchmark_filter=FieldCounterStore
#include "appcore/output/FieldCounterFile.h"
#include "appcore/output/FieldCounterStore.h"
#include "core/json/Json.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using Orvane::Core::Json;

constexpr int CounterCount = 10'000;

std::string BenchCounterId(int i)
{
    char id[37];
    std::snprintf(id, sizeof id, "%08x-0000-4000-8000-000000000000", i);
    return id;
}

// 10,000 counters, every other one with a reservation of its own export.
std::string FullCounterFile(const std::string& folder)
{
    Json root {{"version", 1}, {"counters", Json::object()}};
    for (int i = 0; i < CounterCount - 1; ++i) {
        if (i % 2 == 0) {
            root["counters"][BenchCounterId(i)] = 1'000'000 + i;
            continue;
        }
        char job[64];
        std::snprintf(job, sizeof job, "print-%032x", i);
        root["counters"][BenchCounterId(i)]
            = Json {{"next", 1'000'000 + i}, {"pending", Json::array({{{"export", job}, {"previous", 999'000 + i}}})}};
    }
    const std::string path = folder + "/field-counters.json";
    Tamsel::FieldCounterFile::Write(path, root);
    return path;
}

void FieldCounterStoreExchange(benchmark::State& state)
{
    const auto folder = std::filesystem::temp_directory_path() / ("bench_field_counters_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const Tamsel::FieldCounterStore store(FullCounterFile(folder.string()));
    // The last counter is the one moved, so the file keeps 10,000 counters.
    const Json counter {{"id", BenchCounterId(CounterCount - 1)}, {"start", 1}, {"step", 1}, {"digits", 0}, {"kind", "counter"}};
    std::int64_t next = 1;
    for (auto _ : state) {
        if (!store.Exchange({{&counter, next, next + 10}}, true)) {
            state.SkipWithError("the counter moved elsewhere");
            break;
        }
        next += 10;
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(store.Path()));
    std::filesystem::remove_all(folder);
}

void FieldCounterFileRead(benchmark::State& state)
{
    const auto folder = std::filesystem::temp_directory_path() / ("bench_field_counter_read_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = FullCounterFile(folder.string());
    for (auto _ : state) {
        benchmark::DoNotOptimize(Tamsel::FieldCounterFile::ReadRoot(path));
    }
    std::filesystem::remove_all(folder);
}

}

BENCHMARK(FieldCounterStoreExchange)->Unit(benchmark::kMillisecond);
BENCHMARK(FieldCounterFileRead)->Unit(benchmark::kMillisecond);
