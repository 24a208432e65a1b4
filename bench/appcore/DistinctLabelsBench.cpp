// Distinct 58 × 40 mm product labels from document to TSPL bytes at 203 dpi, as labels per second,
// on 1, 2, 4 and 8 worker threads and on one per core: every label a new Cyrillic name, price, EAN-13 and GS1
// DataMatrix marking code, built through the application's scene builder and drawn by the printer
// route as a print run does it (DirectPrintBatch, a shaper per thread), the bytes written in order.
// Beside it, in the same run, the same label already built: its draw, threshold and TSPL bytes
// through the printer route, and the bare Cairo draw (every fill by Cairo) and threshold.
// Goal: at least 1,000 distinct labels per second on one thread, 5,000 on all cores. The CPU column
// is the whole process's time for 1,000 labels: on a loaded machine it shows the work apart from the
// cores the run was given.
// Run: build/bin/bench_appcore --benchmark_filter=DistinctLabels
#include "rendering/SceneConstructionLabels.h"
#include "support/BenchPrinterRoute.h"
#include "support/CairoFillsRaster.h"
#include "support/DistinctValues.h"

#include "appcore/direct/DirectPrintBatch.h"
#include "appcore/route/ZiverPrinterRoute.h"
#include "appcore/scenes/SceneBuilder.h"
#include "print/jobs/MonoRaster.h"
#include "print/jobs/ZiverPrinterJob.h"
#include "rendering/drawing/SceneDrawing.h"
#include "rendering/session/TextShaper.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using Orvane::Core::Json;

constexpr std::size_t LabelsPerRound = 1000;
constexpr double Dpi = 203;

// A serial of the marking code's alphabet, different for every n.
std::string Serial(std::uint64_t n, std::size_t length)
{
    static constexpr std::string_view Alphabet = "0123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";
    std::string serial(length, '0');
    for (std::size_t i = 0; i < length; ++i) {
        serial[length - 1 - i] = Alphabet[n % Alphabet.size()];
        n = n / Alphabet.size() + 7 * i + 3;
    }
    return serial;
}

// The n-th product: its own name, price, EAN-13 and marking code (GTIN, serial and check key).
Json Product(const Json& label, std::uint64_t n)
{
    static constexpr std::array<const char*, 6> Goods
        = {"Молоко", "Кефир", "Ряженка", "Сметана", "Йогурт", "Творог"};
    static constexpr std::array<const char*, 5> Makers
        = {"«Деревенское»", "«Луговое»", "«Бурёнка»", "«Вологодское»", "«Простоквашино»"};
    Json document = label;
    Json& elements = document["elements"];
    elements[1]["text"] = std::string(Goods[n % Goods.size()]) + " " + Makers[n / Goods.size() % Makers.size()] + " "
                        + std::to_string(1 + n % 6) + "," + std::to_string(n % 10) + " % № " + std::to_string(n);
    elements[4]["text"] = std::to_string(40 + n % 160) + "," + DistinctValues::Padded(n % 100, 2) + " ₽";
    const std::string ean = DistinctValues::WithCheckDigit("460" + DistinctValues::Padded(n % 1000000000, 9));
    elements[6]["barcodeValue"] = ean;
    elements[7]["barcodeValue"] = "(01)0" + ean + "(21)" + Serial(n, 13) + "(93)" + Serial(n * 31 + 5, 4);
    return document;
}

Json ProductLabel()
{
    ConstructionTests::InstallShippedPolicy();
    return ConstructionTests::Labels::Product();
}

// Document to scene to 1-bit raster to TSPL bytes, every label new, on the threads asked for. Each
// document is made where its label is built, so its making is counted too.
void DistinctLabels(benchmark::State& state)
{
    const Json label = ProductLabel();
    const auto route = BenchPrinterRoute::Xp365b("bench");
    const auto threads = std::int32_t(state.range(0));
    const auto commands = Tamsel::DirectPrintBatch::Label(route, std::numeric_limits<std::int32_t>::max(),
        [&label](std::int32_t index) { return std::make_shared<const Json>(Product(label, std::uint64_t(index) + 1)); },
        {.Threads = threads});
    std::int32_t next = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < LabelsPerRound; ++i, ++next) {
            bytes += commands(next, next % 500 == 0).size();
        }
    }
    benchmark::DoNotOptimize(bytes);
    state.counters["threads"] = threads;
    state.counters["labels/s"]
        = benchmark::Counter(double(LabelsPerRound), benchmark::Counter::kIsIterationInvariantRate);
}
// The thread counts swept: 1, 2, 4, 8 while the machine has more cores, and one per core.
void ThreadSweep(benchmark::internal::Benchmark* bench)
{
    const std::int32_t cores = Tamsel::BatchThreads::Cores();
    for (std::int32_t threads = 1; threads < cores && threads <= 8; threads *= 2) {
        bench->Arg(threads);
    }
    bench->Arg(cores);
}
BENCHMARK(DistinctLabels)
    ->Apply(ThreadSweep)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->MinTime(3);

// One label already built, through the printer route: its draw, threshold and TSPL bytes.
void DistinctLabelsDrawnAgain(benchmark::State& state)
{
    const auto route = BenchPrinterRoute::Xp365b("bench");
    Tamsel::TextShaper shaper;
    const auto scene = Tamsel::SceneBuilder::BuildForPrint(std::make_shared<const Json>(Product(ProductLabel(), 1)), &shaper);
    for (auto _ : state) {
        benchmark::DoNotOptimize(route.Commands(scene.get(), false, 1, &shaper.Session().CoverageMasks()).data());
    }
    state.counters["labels/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(DistinctLabelsDrawnAgain)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same built label drawn by Cairo alone (no kept masks) and thresholded to 1 bit.
void DistinctLabelsBareCairo(benchmark::State& state)
{
    Tamsel::TextShaper shaper;
    const auto scene = Tamsel::SceneBuilder::BuildForPrint(std::make_shared<const Json>(Product(ProductLabel(), 1)), &shaper);
    using Orvane::Rendering::SceneDrawing;
    const auto size = SceneDrawing::RasterSize(scene->WidthPt(), scene->HeightPt(), Dpi, Dpi);
    const std::vector<std::int32_t> tints = Orvane::Print::ZiverPrinterJob::Tints(*scene);
    for (auto _ : state) {
        Orvane::Rendering::RasterImage raster(size.Width, size.Height);
        CairoFillsRaster::Draw(raster, *scene, Dpi);
        const auto* bytes = reinterpret_cast<const unsigned char*>(raster.Pixels().data());
        const auto mono = Orvane::Print::MonoRaster::FromBgra(
            std::span(bytes, raster.Pixels().size_bytes()), raster.Width(), raster.Height(), raster.Stride(), 128, tints);
        benchmark::DoNotOptimize(mono.Bits().data());
    }
    state.counters["labels/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(DistinctLabelsBareCairo)->Unit(benchmark::kMicrosecond)->UseRealTime();

}
