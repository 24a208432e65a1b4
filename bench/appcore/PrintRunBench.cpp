// Saving and resuming a print run of 100,000 coded labels, half of them already printed: the
// file's size, the time of a save and of a load, and the process's peak memory after each.
#include "appcore/PrintRunTestSupport.h"
#include "support/TempFolder.h"

#include "appcore/runs/PrintJobStore.h"

#include <benchmark/benchmark.h>

#include <filesystem>

#include <sys/resource.h>

namespace {

constexpr std::int32_t Labels = 100'000;

Tamsel::PrintJob LargeRun()
{
    Tamsel::PrintJob run = PrintRunTests::StoppedRun(Labels, Labels / 2);
    run.Id = "bench";
    return run;
}

// The high-water mark of the process's resident memory, in MiB (Linux reports KiB).
double PeakMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void SavePrintRun(benchmark::State& state)
{
    TempFolder folder;
    const Tamsel::PrintJobStore store(folder.Path("print-jobs"));
    Tamsel::PrintJob run = LargeRun();
    for (auto _ : state) {
        store.Save(run);
    }
    state.counters["fileMiB"] = static_cast<double>(std::filesystem::file_size(store.FileOf(run.Id))) / (1024.0 * 1024.0);
    state.counters["peakMiB"] = PeakMiB();
}

void LoadPrintRun(benchmark::State& state)
{
    TempFolder folder;
    const Tamsel::PrintJobStore store(folder.Path("print-jobs"));
    {
        Tamsel::PrintJob run = LargeRun();
        store.Save(run);
    }
    const double beforeMiB = PeakMiB();
    for (auto _ : state) {
        auto offered = store.Offer();
        if (offered.runs.size() != 1 || offered.runs[0].Sent != Labels / 2) {
            state.SkipWithError("the run was not offered back");
        }
        benchmark::DoNotOptimize(offered);
    }
    state.counters["peakMiB"] = PeakMiB();
    state.counters["beforeMiB"] = beforeMiB;
}

}

BENCHMARK(SavePrintRun)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(LoadPrintRun)->Unit(benchmark::kMillisecond)->Iterations(10);
