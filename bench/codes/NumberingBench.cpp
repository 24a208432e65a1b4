// The bookkeeping of a coded print run of 10,000 labels: a store of 100,000 free codes in 50
// products, one Data Matrix bound to a marking-code variable and one counter per label, each copy
// its own document. Take and Apply of every copy; Reserve of the 10,000 codes with the run's reprint
// record (one store write, and the 10,000 label documents staged together with one flush of the
// disk); the whole run: numbering, Reserve, 20 attempts of 500 labels more each, Printed (22 store
// writes). The reprint folder is emptied before each run, so every document is written again.
// Run: build/bin/bench_codes --benchmark_filter=Numbering
#include "appcore/CodeStoreTestSupport.h"

#include "appcore/numbering/FieldNumbering.h"
#include "appcore/output/FieldCounterStore.h"
#include "appcore/reprints/ReprintDocs.h"
#include "core/json/Json.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Orvane::Core::Json;
using Tamsel::FieldNumbering;

constexpr int RunLabels = 10'000;
constexpr int RunProducts = 50;
constexpr int RunCodesPerProduct = 2'000;

std::string RunGtin(int product)
{
    std::string digits = "046070047" + std::to_string(1000 + product);
    int sum = 0;
    for (std::size_t i = 0; i < 13; ++i) {
        sum += (digits[i] - '0') * (i % 2 == 0 ? 3 : 1);
    }
    return digits + std::to_string((10 - sum % 10) % 10);
}

// The labels of the run: one label filled row by row, so each copy is its own document, taking the
// codes of five products in turn.
std::vector<FieldNumbering::DocumentPtr> RunLabelsOf()
{
    std::vector<FieldNumbering::DocumentPtr> labels;
    for (int n = 0; n < RunLabels; ++n) {
        const std::string gtin = RunGtin(n / RunCodesPerProduct);
        Json label {{"id", "label"}, {"title", "Этикетка " + std::to_string(n)},
            {"variables", Json::array({{{"kind", "counter"}, {"id", "11111111-1111-4111-8111-111111111111"}, {"name", "Номер"}, {"start", 1}, {"step", 1}, {"digits", 6}},
                {{"kind", "honestSign"}, {"id", "22222222-2222-4222-8222-222222222222"}, {"name", "КМ"}, {"gtin", gtin}}})},
            {"elements", Json::array({{{"kind", "text"}, {"id", "t"}, {"text", "№ {Номер}"}},
                {{"kind", "gs1DataMatrix"}, {"id", "m"}, {"barcodeValue", "{КМ}"}}})}};
        labels.push_back(std::make_shared<const Json>(std::move(label)));
    }
    return labels;
}

// The store file made once; each run starts from a fresh copy of it.
struct RunStores {
    TempFolder folder;
    CodeStoreTests::FramingVault vault;
    CodeStoreTests::Gs1Rules rules;
    Tamsel::HonestCodeStore::Services services {vault, rules, nullptr, [] { return std::string("PC-1"); }};
    std::string pristine = folder.Path("pristine.json");
    std::string storePath = folder.Path("profile/honest-codes.json");
    Tamsel::FieldCounterStore counters {folder.Path("profile/field-counters.json")};
    std::vector<FieldNumbering::DocumentPtr> labels = RunLabelsOf();

    RunStores()
    {
        const Tamsel::HonestCodeStore store(storePath, services);
        for (int p = 0; p < RunProducts; ++p) {
            std::vector<std::string> lines;
            for (int n = 0; n < RunCodesPerProduct; ++n) {
                lines.push_back("01" + RunGtin(p) + "21S" + std::to_string(n) + "\x1d" + "93ABCD");
            }
            store.Import("codes.txt", lines, {});
        }
        std::filesystem::copy_file(storePath, pristine);
    }
    void Reset() const
    {
        std::filesystem::copy_file(pristine, storePath, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove_all(Tamsel::ReprintDocs::DefaultFolder());
    }
    static RunStores& Shared()
    {
        static RunStores stores;
        return stores;
    }
};

void NumberAll(FieldNumbering& numbering, const std::vector<FieldNumbering::DocumentPtr>& labels)
{
    for (const auto& label : labels) {
        benchmark::DoNotOptimize(numbering.Apply(label, numbering.Take(label)));
    }
}

void NumberingTakeApplyOf10000Copies(benchmark::State& state)
{
    RunStores& stores = RunStores::Shared();
    stores.Reset();
    Tamsel::HonestCodeStore store(stores.storePath, stores.services);
    const Tamsel::PictureMarks pictures([](std::span<const unsigned char>) { return std::vector<std::string>(); });
    for (auto _ : state) {
        const Tamsel::ReprintDocs docs(stores.vault, store);
        FieldNumbering numbering(stores.counters, store, pictures, docs);
        NumberAll(numbering, stores.labels);
    }
    state.SetItemsProcessed(state.iterations() * RunLabels);
}
BENCHMARK(NumberingTakeApplyOf10000Copies)->Unit(benchmark::kMillisecond);

void NumberingReserveOf10000Codes(benchmark::State& state)
{
    RunStores& stores = RunStores::Shared();
    const Tamsel::PictureMarks pictures([](std::span<const unsigned char>) { return std::vector<std::string>(); });
    for (auto _ : state) {
        state.PauseTiming();
        stores.Reset();
        Tamsel::HonestCodeStore store(stores.storePath, stores.services);
        const Tamsel::ReprintDocs docs(stores.vault, store);
        FieldNumbering numbering(stores.counters, store, pictures, docs);
        NumberAll(numbering, stores.labels);
        state.ResumeTiming();
        numbering.Reserve();
    }
}
BENCHMARK(NumberingReserveOf10000Codes)->Unit(benchmark::kMillisecond);

void NumberingWholeRunOf10000Labels(benchmark::State& state)
{
    RunStores& stores = RunStores::Shared();
    const Tamsel::PictureMarks pictures([](std::span<const unsigned char>) { return std::vector<std::string>(); });
    std::uintmax_t written = 0;
    std::uintmax_t reprintWritten = 0;
    for (auto _ : state) {
        state.PauseTiming();
        stores.Reset();
        Tamsel::HonestCodeStore store(stores.storePath, stores.services);
        state.ResumeTiming();
        const Tamsel::ReprintDocs docs(stores.vault, store);
        FieldNumbering numbering(stores.counters, store, pictures, docs);
        NumberAll(numbering, stores.labels);
        numbering.Reserve();
        written += std::filesystem::file_size(stores.storePath);
        for (int batch = 1; batch <= RunLabels / 500; ++batch) {
            numbering.Attempt(batch * 500);
            written += std::filesystem::file_size(stores.storePath);
        }
        numbering.Printed();
        written += std::filesystem::file_size(stores.storePath);
        state.PauseTiming();
        for (const auto& document : std::filesystem::directory_iterator(Tamsel::ReprintDocs::DefaultFolder())) {
            reprintWritten += document.file_size();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * RunLabels);
    state.counters["store_bytes_per_label"] = benchmark::Counter(
        static_cast<double>(written) / static_cast<double>(state.iterations() * RunLabels));
    state.counters["reprint_bytes_per_label"] = benchmark::Counter(
        static_cast<double>(reprintWritten) / static_cast<double>(state.iterations() * RunLabels));
}
BENCHMARK(NumberingWholeRunOf10000Labels)->Unit(benchmark::kMillisecond);

}
