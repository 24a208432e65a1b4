// A label's code files, code lines and per-file counts as the data panel asks at every rebuild, on
// the store of 500,000 codes with two loaded files and the rest of no known source: the unchanged
// store answered from the lists kept for its generation (goal 20 ms), the first answer after a
// write, which walks every key, and the data panel's whole answer that its worker reads instead.
#include "LargeCodeStore.h"

#include "appcore/codes/store/LoadedFilesCache.h"
#include "appcore/codes/store/StoreAnswer.h"
#include "appcore/codes/store/StoreRecords.h"
#include "appcore/sources/LabelCodeFiles.h"

#include <benchmark/benchmark.h>

namespace {

using Orvane::Core::Json;

CodeStoreTests::StoreFixture& FilesFixture()
{
    static CodeStoreTests::StoreFixture fixture;
    static const bool written = [] {
        auto content = LargeCodeStore::Content();
        content->Files = {LargeCodeStore::FileOf("f1", *content, 0, 10), LargeCodeStore::FileOf("f2", *content, 10, 15)};
        fixture.store.Write(content, false);
        return true;
    }();
    (void)written;
    return fixture;
}

Json BenchLabel()
{
    return {{"id", "label-1"},
        {"variables", Json::array({Json {{"kind", "honestSign"}, {"name", "Код"}, {"gtin", LargeCodeStore::GtinOf(3)}}})}};
}

// What one rebuild of the panel asks.
std::size_t AskAsThePanelDoes(Tamsel::LoadedFilesCache& cache, const Json& label, const Tamsel::ZiverChoice& choice)
{
    const auto chosen = Tamsel::LabelCodeFiles::Files(cache.Files(), choice, label);
    const auto lines = Tamsel::LabelCodeFiles::Codes(chosen, label, *cache.Products());
    std::size_t counted = lines.size();
    for (const Tamsel::HonestFile* file : chosen.Files) {
        counted += cache.Counts(*file).size();
    }
    return counted;
}

void UnchangedStore(benchmark::State& state)
{
    Tamsel::LoadedFilesCache cache(FilesFixture().store);
    const Json label = BenchLabel();
    const Tamsel::ZiverChoice choice {"main", {}, {"f1", "earlier"}, {}};
    AskAsThePanelDoes(cache, label, choice);
    for (auto _ : state) {
        benchmark::DoNotOptimize(AskAsThePanelDoes(cache, label, choice));
    }
}

void FirstAfterAWrite(benchmark::State& state)
{
    const Json label = BenchLabel();
    const Tamsel::ZiverChoice choice {"main", {}, {"f1", "earlier"}, {}};
    for (auto _ : state) {
        Tamsel::LoadedFilesCache cache(FilesFixture().store);
        benchmark::DoNotOptimize(AskAsThePanelDoes(cache, label, choice));
    }
}

// The data panel's whole answer as its worker reads it after a write: the files, every file's
// counts and free flags, the products, the free codes per GTIN and the first free codes.
void AnswerAfterAWrite(benchmark::State& state)
{
    for (auto _ : state) {
        Tamsel::LoadedFilesCache cache(FilesFixture().store);
        benchmark::DoNotOptimize(Tamsel::StoreAnswer::Read(cache));
    }
}

}

BENCHMARK(UnchangedStore)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstAfterAWrite)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(AnswerAfterAWrite)->Unit(benchmark::kMillisecond)->Iterations(5);
