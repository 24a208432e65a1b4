// The text frame fitting pass on the crowded label of 1,000 elements, for an edit that moves one
// element: nothing is measured, so the pass only looks; it runs inside every edit.
// Run: build/bin/bench_editor --benchmark_filter=TextFrameFitting
#include "support/ThousandElementLabel.h"

#include "core/json/Json.h"
#include "editor/TextFrameFitting.h"
#include "rendering/session/TextShaper.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using Orvane::Core::Json;

void TextFrameFittingOfAMove(benchmark::State& state)
{
    const Json before = TestSupport::ThousandElementLabel();
    const Tamsel::TextFrameFitting pass(std::make_shared<Tamsel::TextShaper>());
    Json next = before;
    next["elements"][10]["xMM"] = 3.5;
    for (auto _ : state) {
        pass(next, before);
        benchmark::DoNotOptimize(next);
    }
    state.counters["target_ms"] = 0.2;
}
BENCHMARK(TextFrameFittingOfAMove)->Unit(benchmark::kMillisecond);

}
