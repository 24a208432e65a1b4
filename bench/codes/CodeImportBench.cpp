// Import of 500,000 marking codes (20 products, unit codes read by the marking-code rules) with
// their file record, into an empty store and then again with every code repeated, and the product
// list and one product's free codes on the unchanged store of 500,000. The sealing only frames the
// bytes, so AES-GCM's own time (about 0.1 s for 110 MB with AES-NI) comes on top.
// Run: build/bin/bench_codes --benchmark_filter=Import\|Products\|FreeCodes
#include "appcore/CodeStoreTestSupport.h"
#include "support/ResidentMemory.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {

using Tamsel::HonestCodeStore;

constexpr int ImportProducts = 20;
constexpr int ImportCodesPerProduct = 25'000;

// Thirteen digits 0460700466000 + p and their check digit.
std::string ImportGtin(int product)
{
    std::string digits = "046070046" + std::to_string(6000 + product);
    int sum = 0;
    for (std::size_t i = 0; i < 13; ++i) {
        sum += (digits[i] - '0') * (i % 2 == 0 ? 3 : 1);
    }
    return digits + std::to_string((10 - sum % 10) % 10);
}

// A code file's lines: unit codes with a 13-character serial and a 4-character check part.
const std::vector<std::string>& ImportFileLines()
{
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> made;
        made.reserve(ImportProducts * ImportCodesPerProduct);
        for (int p = 0; p < ImportProducts; ++p) {
            const std::string gtin = ImportGtin(p);
            for (int n = 0; n < ImportCodesPerProduct; ++n) {
                const std::string number = std::to_string(100'000'000'000 + n);
                made.push_back("01" + gtin + "21x" + number + "\x1d" + "93Ab1c");
            }
        }
        return made;
    }();
    return lines;
}

// A store under a temporary folder that reads codes with the program's own rules.
struct ImportFixture {
    TempFolder folder;
    CodeStoreTests::FramingVault vault;
    Tamsel::HonestStoreCodeRules rules;
    HonestCodeStore::Services services {vault, rules, nullptr, [] { return std::string("PC-1"); }};
    HonestCodeStore store {folder.Path("profile/honest-codes.json"), services};
};

HonestCodeStore::ImportOptions ImportFileRecord()
{
    Tamsel::HonestFile file;
    file.Id = "0123456789abcdef0123456789abcdef";
    file.Name = "codes.csv";
    file.Organisation = "7707083893";
    file.Source = "/home/user/codes.csv";
    HonestCodeStore::ImportOptions options;
    options.File = file;
    return options;
}

// The store after one import of the whole file, shared by the benchmarks on an unchanged store.
ImportFixture& ImportedStore()
{
    static ImportFixture fixture;
    static const bool imported = [] {
        fixture.store.SelectOrganisation("7707083893");
        fixture.store.Import("codes.csv", ImportFileLines(), ImportFileRecord());
        return true;
    }();
    (void)imported;
    return fixture;
}

void ImportIntoAnEmptyStore(benchmark::State& state)
{
    const auto& lines = ImportFileLines();
    std::int64_t peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto fixture = std::make_unique<ImportFixture>();
        // Peak resident memory counted from here, the lines already in memory (clear_refs "5").
        std::ofstream("/proc/self/clear_refs") << "5";
        const auto before = BenchSupport::StatusKilobytes("VmRSS:");
        state.ResumeTiming();
        const auto result = fixture->store.Import("codes.csv", lines, ImportFileRecord());
        state.PauseTiming();
        peak = std::max(peak, BenchSupport::StatusKilobytes("VmHWM:") - before);
        if (result.AcceptedTotal() != static_cast<int>(lines.size())) {
            state.SkipWithError("not every code was taken");
        }
        fixture.reset();
        state.ResumeTiming();
    }
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
}

void ImportTheSameFileAgain(benchmark::State& state)
{
    auto& fixture = ImportedStore();
    for (auto _ : state) {
        const auto result = fixture.store.Import("codes.csv", ImportFileLines(), ImportFileRecord());
        if (result.Repeated != static_cast<int>(ImportFileLines().size())) {
            state.SkipWithError("not every code was repeated");
        }
    }
}

void ProductsOnAnUnchangedStore(benchmark::State& state)
{
    auto& fixture = ImportedStore();
    fixture.store.Products();
    for (auto _ : state) {
        benchmark::DoNotOptimize(fixture.store.Products());
    }
}

void FreeCodesOnAnUnchangedStore(benchmark::State& state)
{
    auto& fixture = ImportedStore();
    const std::string gtin = ImportGtin(7);
    fixture.store.FreeCodes(gtin, false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(fixture.store.FreeCodes(gtin, false));
    }
}

}

BENCHMARK(ImportIntoAnEmptyStore)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ImportTheSameFileAgain)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ProductsOnAnUnchangedStore)->Unit(benchmark::kMillisecond);
BENCHMARK(FreeCodesOnAnUnchangedStore)->Unit(benchmark::kMillisecond);
