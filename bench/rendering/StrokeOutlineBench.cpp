// Stroke outlines of long dashed and dotted lines: a 100 mm line cut into 1,000 to 100,000 dashes
// by the scene's patterns (dashes on 4w off 2w, dots on w off 2w), the width chosen for the count.
// Peak memory is the process's, so run one case at a time for it:
// build/bin/bench_rendering --benchmark_filter='StrokeOutlineDots/33000$'
#include "rendering/geometry/StrokeOutline.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

using namespace Orvane::Rendering::Geometry;

constexpr float LineLength = 100 / 25.4f * 72;

double PeakMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

Path Line()
{
    Path line;
    line.MoveTo({0, 10});
    line.LineTo({LineLength, 10});
    return line;
}

// A pattern of `on` and `off` widths repeated `count` times along the line.
void Stroke(benchmark::State& state, float on, float off, LineCap cap)
{
    const auto count = static_cast<float>(state.range(0));
    const float width = LineLength / (count * (on + off));
    const StrokeStyle style {.width = width, .cap = cap, .dash = DashPattern {{on * width, off * width}, 0}};
    const Path line = Line();
    std::size_t points = 0;
    for (auto _ : state) {
        const Path outline = StrokeOutline(line, style);
        points = outline.PointCount();
        benchmark::DoNotOptimize(points);
    }
    state.counters["points"] = static_cast<double>(points);
    state.counters["peakMiB"] = PeakMiB();
}

void StrokeOutlineDashes(benchmark::State& state)
{
    Stroke(state, 4, 2, LineCap::Butt);
}

void StrokeOutlineDots(benchmark::State& state)
{
    Stroke(state, 1, 2, LineCap::Butt);
}

void StrokeOutlineRoundDots(benchmark::State& state)
{
    Stroke(state, 1, 2, LineCap::Round);
}

}

BENCHMARK(StrokeOutlineDashes)->Arg(1000)->Arg(16000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(StrokeOutlineDots)->Arg(1000)->Arg(16000)->Arg(33000)->Unit(benchmark::kMillisecond);
BENCHMARK(StrokeOutlineRoundDots)->Arg(1000)->Arg(16000)->Arg(33000)->Unit(benchmark::kMillisecond);
