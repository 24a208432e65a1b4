// A benchmark's times reported beside its target, as counters of its line.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace BenchSupport {

// The median and the 95th percentile of the times (milliseconds) beside the target.
inline void ReportAgainstTarget(benchmark::State& state, std::vector<double> times, double targetMs)
{
    if (times.empty()) {
        return;
    }
    std::ranges::sort(times);
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p95_ms"] = times[std::min(times.size() - 1, times.size() * 95 / 100)];
    state.counters["target_ms"] = targetMs;
}

}
