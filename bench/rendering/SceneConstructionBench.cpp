// Scene construction of the sample label repeated to 7, 100 and 700 elements (pictures capped at
// 16; some 7,000 elements pass the 128 MiB budget): the first build with a new text engine (every
// text laid out, every picture decoded) and later builds that replay the engine's text cache.
// Run: build/bin/bench_rendering --benchmark_filter=SceneConstruction
#include "support/SampleLabels.h"
#include "support/ShippedPolicy.h"

#include "barcode/BarcodeRules.h"
#include "barcode/CaptionMetrics.h"
#include "rendering/construction/SceneConstruction.h"
#include "rendering/session/TextShaper.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using Orvane::Rendering::SceneConstruction;

Tamsel::BarcodeMetrics Metrics(const Orvane::Core::Json& element, const Tamsel::BarcodeRecord& record,
                               const Tamsel::CaptionGeometry& caption)
{
    return Orvane::Barcode::BarcodeRules::Metrics(
        element, record, Orvane::Barcode::CaptionMetrics(caption.FontSize, caption.HeightMM, caption.GapMM));
}

// The sample label repeated, with its picture only in the first copies: a scene holds at most 16 pictures.
Orvane::Core::Json Label(std::size_t count)
{
    TestSupport::InstallShippedPolicy();
    auto document = SampleLabels::Document(count);
    auto& elements = document["elements"];
    std::size_t pictures = 0;
    for (auto element = elements.begin(); element != elements.end();) {
        const bool picture = (*element)["kind"] == "image";
        element = picture && ++pictures > SceneConstruction::ImageLimit ? elements.erase(element) : element + 1;
    }
    return document;
}

SceneConstruction::Result Build(const Orvane::Core::Json& document, Tamsel::TextShaper& shaper)
{
    return SceneConstruction::Build(document, shaper.Session(), Tamsel::TextShaper::CreateBudget,
                                    Tamsel::TextShaper::CreateBudget, Metrics);
}

void SceneConstructionFirstBuild(benchmark::State& state)
{
    const auto document = Label(std::size_t(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto shaper = std::make_unique<Tamsel::TextShaper>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(Build(document, *shaper));
        state.PauseTiming();
        shaper.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(SceneConstructionFirstBuild)->Arg(7)->Arg(100)->Arg(700)->Unit(benchmark::kMillisecond);

void SceneConstructionCachedBuild(benchmark::State& state)
{
    const auto document = Label(std::size_t(state.range(0)));
    Tamsel::TextShaper shaper;
    Build(document, shaper);
    for (auto _ : state) {
        benchmark::DoNotOptimize(Build(document, shaper));
    }
}
BENCHMARK(SceneConstructionCachedBuild)->Arg(7)->Arg(100)->Arg(700)->Unit(benchmark::kMillisecond);

}
