// The diagnostics report without its printer step, offscreen: the sample label made and its five
// checks run (save and open, two barcodes, the PDF, the template folder), warm; the first run,
// which loads the fonts, is reported apart (first_ms). Goal: within 1 s. Reports the median.
// Run: build/bin/bench_mainwindow --benchmark_filter=Diagnostics
#include "support/EditorLabels.h"
#include "support/RoutedApplication.h"
#include "support/ShippedPolicy.h"

#include "appcore/services/ProgramServices.h"
#include "diagnostics/DiagnosticChecks.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

std::vector<std::string> DiagnosticLines(const std::shared_ptr<Tamsel::TextShaper>& shaper)
{
    return Tamsel::DiagnosticChecks::Lines(Tamsel::DiagnosticChecks::Sample(shaper), shaper);
}

void DiagnosticsWithoutThePrinterStep(benchmark::State& state)
{
    BenchSupport::RoutedApplication();
    // The documents host that saving goes through; the policy the label is checked against.
    const Tamsel::ProgramServices services;
    TestSupport::InstallShippedPolicy();
    const auto cold = std::chrono::steady_clock::now();
    const std::shared_ptr<Tamsel::TextShaper> shaper = TestSupport::SharedShaper();
    DiagnosticLines(shaper);
    const double firstMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - cold).count();
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const std::vector<std::string> lines = DiagnosticLines(shaper);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
        if (std::ranges::any_of(lines, [](const std::string& line) { return !line.starts_with("✓"); })) {
            state.SkipWithError("a check did not pass");
            return;
        }
    }
    std::ranges::sort(times);
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["first_ms"] = firstMs;
    state.counters["target_ms"] = 1000;
}
BENCHMARK(DiagnosticsWithoutThePrinterStep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}
