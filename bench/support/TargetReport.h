// A benchmark's times reported beside its target, as counters of its line.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace BenchSupport {

struct Percentiles {
    double Median = 0;
    double P95 = 0;
};

// Of times in any order; zeros for none.
inline Percentiles PercentilesOf(std::vector<double> times)
{
    if (times.empty()) {
        return {};
    }
    std::ranges::sort(times);
    return {times[times.size() / 2], times[std::min(times.size() - 1, times.size() * 95 / 100)]};
}

// The median and the 95th percentile of the times (milliseconds) beside the target.
inline void ReportAgainstTarget(benchmark::State& state, std::vector<double> times, double targetMs)
{
    if (times.empty()) {
        return;
    }
    const Percentiles found = PercentilesOf(std::move(times));
    state.counters["median_ms"] = found.Median;
    state.counters["p95_ms"] = found.P95;
    state.counters["target_ms"] = targetMs;
}

// The median and the 95th percentile of the times (milliseconds) as `<name>_median_ms` and `<name>_p95_ms`.
inline Percentiles ReportPercentiles(benchmark::State& state, const std::string& name, std::vector<double> times)
{
    const Percentiles found = PercentilesOf(std::move(times));
    state.counters[name + "_median_ms"] = found.Median;
    state.counters[name + "_p95_ms"] = found.P95;
    return found;
}

}
