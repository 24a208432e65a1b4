// The marking-code store at size: 500,000 codes in 20 products (about 110 MB of JSON). A query
// on the unchanged store, a parsing read with its peak memory, a read for change from the
// cache, a write with the previous copy, and a retention pass with nothing due. The sealing only
// frames the bytes, so AES-GCM's own time (about 0.1 s for 110 MB with AES-NI) comes on top.
// Run: build/bin/bench_codes
#include "appcore/CodeStoreTestSupport.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {

using CodeStoreTests::StoreFixture;
using Tamsel::HonestCodeStore;

constexpr int Products = 20;
constexpr int CodesPerProduct = 25'000;

// Thirteen digits 0460700465000 + p and their check digit.
std::string GtinOf(int product)
{
    std::string digits = "046070046" + std::to_string(5000 + product);
    int sum = 0;
    for (std::size_t i = 0; i < 13; ++i) {
        sum += (digits[i] - '0') * (i % 2 == 0 ? 3 : 1);
    }
    return digits + std::to_string((10 - sum % 10) % 10);
}

std::shared_ptr<HonestCodeStore::Data> LargeStore()
{
    auto content = std::make_shared<HonestCodeStore::Data>();
    content->Organisation = "7707083893";
    const Tamsel::OffsetDateTime printed {std::chrono::floor<Tamsel::OffsetDateTime::Ticks>(std::chrono::system_clock::now()),
        std::chrono::minutes(180)};
    for (int p = 0; p < Products; ++p) {
        HonestCodeStore::Product product;
        product.Gtin = GtinOf(p);
        product.Name = "Товар номер " + std::to_string(p);
        product.Codes.Reserve(CodesPerProduct);
        for (int n = 0; n < CodesPerProduct; ++n) {
            HonestCodeStore::Entry entry;
            const std::string serial = "S" + std::to_string(100000 + n) + "xY";
            entry.Code = "01" + product.Gtin + "21" + serial + "\x1d" + "93" + std::string(44, 'k');
            entry.Owner = content->Organisation;
            if (n % 4 == 0) {
                entry.State = "printed";
                entry.PrintedAt = printed;
                entry.PrintedJob = "print-0123456789abcdef0123456789abcdef";
                entry.Computer = "PC-1";
            }
            product.Codes.Add(product.Gtin + "/" + serial, std::move(entry));
        }
        content->Products.push_back(std::move(product));
    }
    return content;
}

StoreFixture& LargeStoreFixture()
{
    static StoreFixture fixture;
    static const bool written = [] {
        fixture.store.Write(LargeStore(), false);
        return true;
    }();
    (void)written;
    return fixture;
}

std::int64_t StatusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field)) {
            return std::stoll(line.substr(std::string_view(field).size()));
        }
    }
    return 0;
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
        const auto before = StatusKilobytes("VmRSS:");
        state.ResumeTiming();
        auto parsed = fixture.store.Parse();
        benchmark::DoNotOptimize(parsed);
        state.PauseTiming();
        peak = std::max(peak, StatusKilobytes("VmHWM:") - before);
        parsed = {};
        state.ResumeTiming();
    }
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(fixture.store.Path())) / 1e6;
}

void ReadForChangeFromCache(benchmark::State& state)
{
    auto& fixture = LargeStoreFixture();
    fixture.store.ReadQuery();
    for (auto _ : state) {
        benchmark::DoNotOptimize(fixture.store.ReadForChange());
    }
}

void WriteWithPreviousCopy(benchmark::State& state)
{
    auto& fixture = LargeStoreFixture();
    const auto content = fixture.store.ReadQuery();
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
BENCHMARK(ReadForChangeFromCache)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(WriteWithPreviousCopy)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(RetentionWithNothingDue)->Unit(benchmark::kMillisecond);
