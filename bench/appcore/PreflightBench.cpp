// The barcode preflight of a label with five barcodes at 203 and 300 dpi: computed (the key
// changed) and answered from the shaper's cache.
#include "appcore/BarcodePreflightTestSupport.h"

#include "appcore/preflight/BarcodePreflight.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace PreflightTests;

// A 100 × 60 mm label without findings: Code 128, GS1-128, EAN-13, QR and GS1 DataMatrix, with two texts.
Json FiveBarcodes()
{
    return Label({
        Text(1, "Товар", "Молоко «Деревенское» 3,2 %", 2, 2, 96, 6),
        Barcode(2, "code128", "SKU-000123", 2, 10, 0.3, 12),
        Barcode(3, "gs1128", "(01)04607001234562", 2, 24, 0.3, 12),
        Barcode(4, "ean13", "4607001234562", 2, 38, 0.33, 20),
        Barcode(5, "qr", "https://track.example.ru/RU123456789", 60, 10, 0.5),
        Barcode(6, "gs1DataMatrix", "(01)04607001234562(21)5Jk7mN2q", 60, 32, 0.4),
        Text(7, "Цена", "89,90 ₽", 45, 50, 30, 8),
    });
}

// Each run asks about a document whose title changed, so nothing comes from the cache.
void BM_PreflightComputed(benchmark::State& state)
{
    const auto dpi = static_cast<std::int32_t>(state.range(0));
    const auto shaper = std::make_shared<Tamsel::TextShaper>();
    Json document = FiveBarcodes();
    std::int64_t revision = 0;
    std::size_t findings = 0;
    for (auto _ : state) {
        state.PauseTiming();
        document["title"] = "Этикетка " + std::to_string(++revision);
        const DocumentPtr changed = Shared(document);
        state.ResumeTiming();
        findings = Tamsel::BarcodePreflight::Issues(changed, dpi, shaper)->size();
    }
    // A sound label: every barcode went through all checks instead of stopping at a failure.
    state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_PreflightComputed)->Arg(203)->Arg(300)->Unit(benchmark::kMillisecond);

// The same document again: resolving and the digest only.
void BM_PreflightCached(benchmark::State& state)
{
    const auto dpi = static_cast<std::int32_t>(state.range(0));
    const auto shaper = std::make_shared<Tamsel::TextShaper>();
    const DocumentPtr document = Shared(FiveBarcodes());
    Tamsel::BarcodePreflight::Issues(document, dpi, shaper);
    for (auto _ : state) {
        benchmark::DoNotOptimize(Tamsel::BarcodePreflight::Issues(document, dpi, shaper));
    }
}
BENCHMARK(BM_PreflightCached)->Arg(203)->Arg(300)->Unit(benchmark::kMicrosecond);

// A first question with no shaper at all: a temporary one is made, its fonts loaded, then dropped.
void BM_PreflightWithoutShaper(benchmark::State& state)
{
    const auto dpi = static_cast<std::int32_t>(state.range(0));
    const DocumentPtr document = Shared(FiveBarcodes());
    for (auto _ : state) {
        benchmark::DoNotOptimize(Tamsel::BarcodePreflight::Issues(document, dpi));
    }
}
BENCHMARK(BM_PreflightWithoutShaper)->Arg(203)->Arg(300)->Unit(benchmark::kMillisecond);

}
