// XLSX workbooks read: a catalogue sheet of 60,000 x 10 opened and read whole, a 100,000 x 20
// sheet refused at opening, and the largest catalogue sheet of 10 columns the limits let through.
// Run: build/bin/bench_data --benchmark_filter=Workbook (bench/data/workbook-vs-openpyxl.py runs
// each case in a process of its own beside openpyxl on the same file).
#include "BenchTableFiles.h"

#include "core/services/TamselError.h"
#include "data/xlsx/Workbook.h"

#include <benchmark/benchmark.h>

#include <filesystem>

#include <sys/resource.h>

namespace {

using Tamsel::Paths;
using Tamsel::TableReader;

double PeakMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

std::size_t ReadCatalogue(const std::string& path)
{
    TableReader::Workbook workbook(Paths::Selection(path, false));
    return workbook.Read(workbook.Sheets().front().Path).Rows().size();
}

void WorkbookRead60000x10(benchmark::State& state)
{
    const std::string path = BenchTableFiles::CatalogueWorkbook(60'000, 10);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadCatalogue(path));
    }
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1'048'576.0;
    state.counters["peak_rss_MB"] = PeakMegabytes();
}
BENCHMARK(WorkbookRead60000x10)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void WorkbookRefused100000x20(benchmark::State& state)
{
    const std::string path = BenchTableFiles::CatalogueWorkbook(100'000, 20);
    for (auto _ : state) {
        try {
            TableReader::Workbook workbook(Paths::Selection(path, false));
            state.SkipWithError("the workbook opened");
        } catch (const Tamsel::InvalidDataError& refusal) {
            benchmark::DoNotOptimize(refusal.what());
        }
    }
    state.counters["peak_rss_MB"] = PeakMegabytes();
}
BENCHMARK(WorkbookRefused100000x20)->Unit(benchmark::kMillisecond);

// Bisects the row count of a 10-column catalogue between one that reads and one that is refused.
void WorkbookLargestCatalogueRead(benchmark::State& state)
{
    int reads = 60'000;
    int refused = 100'001;
    for (auto _ : state) {
        while (refused - reads > 500) {
            const int middle = (reads + refused) / 2;
            try {
                ReadCatalogue(BenchTableFiles::CatalogueWorkbook(middle, 10));
                reads = middle;
            } catch (const std::exception&) {
                refused = middle;
            }
            std::filesystem::remove(BenchTableFiles::Folder() + "/catalogue-" + std::to_string(middle) + "x10.xlsx");
        }
    }
    state.counters["largest_rows_x10"] = reads;
    state.counters["refused_rows_x10"] = refused;
}
BENCHMARK(WorkbookLargestCatalogueRead)->Unit(benchmark::kSecond)->Iterations(1);

}
