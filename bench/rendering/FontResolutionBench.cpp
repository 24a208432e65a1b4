// Resolving the font of a text element: served from the engine's cache, and loaded afresh.
#include "core/json/Json.h"
#include "rendering/scene/model/OperationBudget.h"
#include "rendering/session/RenderingSession.h"
#include "rendering/text/FontBytes.h"
#include "rendering/text/FontconfigFontSource.h"
#include "rendering/text/ResourceFolder.h"
#include "rendering/text/TextEngine.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using Orvane::Core::Json;
using Orvane::Rendering::TextEngine;

// The system's own fonts, as the program sees them.
std::shared_ptr<const Orvane::Rendering::SystemFontSource> SystemFonts()
{
    static const auto source = std::make_shared<const Orvane::Rendering::FontconfigFontSource>();
    return source;
}

// A session of its own, used through its engine.
std::unique_ptr<Orvane::Rendering::RenderingSession> MakeSession()
{
    const Orvane::Rendering::ResourceFolder reader{fs::path(ZQ_BIN_DIR)};
    return std::make_unique<Orvane::Rendering::RenderingSession>(
        [reader](const std::string& name) { return reader.ReadBytes(name); },
        [reader](const std::string& path) { return reader.ReadText(path); }, [] { return SystemFonts(); },
        [] { return std::make_unique<Tamsel::OperationBudget>(); });
}

const Json DefaultElement = Json::object();
const Json BuiltInElement{{"fontFamily", "Inter"}, {"fontName", "Inter-SemiBold"}};
const Json SystemElement{{"fontFamily", "DejaVu Sans"}, {"fontName", "DejaVuSans"}};
const Json SystemBoldElement{{"fontFamily", "DejaVu Sans"}, {"fontName", "DejaVuSans"}, {"bold", true}};

const Json* Elements[] = {&DefaultElement, &BuiltInElement, &SystemElement, &SystemBoldElement};

// Every call after the first is a cache hit (or the default font).
void BM_ResolveWarm(benchmark::State& state)
{
    const auto session = MakeSession();
    const Json& element = *Elements[state.range(0)];
    session->Engine().Resolve(&element);
    for (auto _ : state) {
        benchmark::DoNotOptimize(session->Engine().Resolve(&element));
    }
}
BENCHMARK(BM_ResolveWarm)->ArgName("element")->DenseRange(0, 3);

// Every call loads the font: a new engine each time, whose construction is not timed.
void BM_ResolveCold(benchmark::State& state)
{
    const Json& element = *Elements[state.range(0)];
    for (auto _ : state) {
        state.PauseTiming();
        auto session = MakeSession();
        state.ResumeTiming();
        benchmark::DoNotOptimize(session->Engine().Resolve(&element));
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ResolveCold)->ArgName("element")->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);

// What every engine pays once: reading and checking the two built-in fonts.
void BM_EngineConstruction(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(MakeSession());
    }
}
BENCHMARK(BM_EngineConstruction)->Unit(benchmark::kMillisecond);

// The family list the inspector offers.
void BM_Families(benchmark::State& state)
{
    const auto source = SystemFonts();
    for (auto _ : state) {
        benchmark::DoNotOptimize(TextEngine::Families(*source));
    }
}
BENCHMARK(BM_Families)->Unit(benchmark::kMicrosecond);

}
