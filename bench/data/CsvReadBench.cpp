// CSV files read: 80,000 records of 10 eight-character fields (7.2 MB) read whole, and 1,000,000
// records refused at the 100,002nd.
// Run: build/bin/bench_data --benchmark_filter=Csv (one case per process for its peak memory).
#include "BenchTableFiles.h"

#include "core/services/TamselError.h"
#include "data/TableReader.h"

#include <benchmark/benchmark.h>

#include <filesystem>

#include <sys/resource.h>

namespace {

using Tamsel::TableReader;

double CsvPeakMegabytes()
{
    // On Linux ru_maxrss is in KiB, so 51,200 becomes 50. It is the process's high-water mark and
    // does not fall, so a case run later in the same process also shows the peak of earlier ones.
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void CsvRead80000x10(benchmark::State& state)
{
    // Fetched before the loop, so writing a missing file is not timed.
    const std::string path = BenchTableFiles::CsvFile(80'000, 10, 8);
    for (auto _ : state) {
        const std::vector<unsigned char> bytes = TableReader::ReadCsvFile(path);
        benchmark::DoNotOptimize(TableReader::CSV(bytes).Rows().size());
    }
    // Counted in MiB: 80,000 x 10 fields of 9 bytes, separator included, is 7,200,000 bytes, shown
    // as about 6.87.
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1'048'576.0;
    state.counters["peak_rss_MB"] = CsvPeakMegabytes();
}
BENCHMARK(CsvRead80000x10)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void CsvRefusedAtRecord100002(benchmark::State& state)
{
    const std::string path = BenchTableFiles::CsvFile(1'000'000, 3, 8);
    for (auto _ : state) {
        // The whole file is loaded before parsing starts, so the time covers all 1,000,000
        // records' bytes, not just those up to the refusal.
        const std::vector<unsigned char> bytes = TableReader::ReadCsvFile(path);
        try {
            TableReader::CSV(bytes);
            // Reached only when parsing throws nothing; the case then reports an error instead of
            // a timing.
            state.SkipWithError("the file was read");
        } catch (const Tamsel::InvalidDataError& refusal) {
            benchmark::DoNotOptimize(refusal.what());
        }
    }
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1'048'576.0;
    state.counters["peak_rss_MB"] = CsvPeakMegabytes();
}
BENCHMARK(CsvRefusedAtRecord100002)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}
