// The data-set library on a catalogue of 100,000 rows of five 13-digit codes (8.5 MB stored): Put
// (goal 200 ms plus the disk flush), Read (goal 150 ms), Describe of an unchanged file (its hash
// only), and the stored format's writer and reader alone.
// The profile lies under /dev/shm, where a flush costs nothing, unless ZQ_BENCH_DATA_HOME names
// another data home (a disk folder, to see the flush too).
// Run: build/bin/bench_data --benchmark_filter='DataLibrary|DataJson'
#include "core/text/GuidText.h"
#include "data/library/DataJson.h"
#include "data/library/DataLibrary.h"
#include "documents/paths/Paths.h"
#include "platform/files/FolderCreation.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

using Tamsel::DataLibrary;
using Tamsel::TableData;

const TableData& Catalogue()
{
    static const TableData table = [] {
        auto rows = std::make_shared<std::vector<TableData::Row>>();
        auto sourceRows = std::make_shared<TableData::Numbers>();
        rows->reserve(100'000);
        for (std::int64_t r = 0; r < 100'000; ++r) {
            TableData::Row& row = rows->emplace_back();
            for (std::int64_t c = 0; c < 5; ++c) {
                row.push_back(std::to_string(4'600'000'000'000 + r * 5 + c));
            }
            sourceRows->push_back(static_cast<std::int32_t>(r + 2));
        }
        TableData::Fields fields;
        fields.Columns
            = std::make_shared<TableData::Names>(TableData::Names {"EAN", "GTIN", "Код", "Артикул", "Партия"});
        fields.Rows = rows;
        fields.SourceRows = sourceRows;
        fields.Import = Tamsel::TableImportOptions {.Kind = "csv", .Encoding = "utf8", .Delimiter = "semicolon"};
        return TableData(std::move(fields));
    }();
    return table;
}

// The data home of this run, removed at exit when the run made it.
class BenchDataHome {
public:
    BenchDataHome()
    {
        const char* chosen = std::getenv("ZQ_BENCH_DATA_HOME");
        const std::string folder
            = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path().string();
        made_ = chosen == nullptr ? folder + "/zq-bench-" + Orvane::Core::GuidText::NewCompact() : "";
        // The data root is computed once per process: before anything asks for it.
        setenv("XDG_DATA_HOME", chosen != nullptr ? chosen : made_.c_str(), 1);
    }
    ~BenchDataHome()
    {
        if (!made_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(made_, ignored);
        }
    }

private:
    std::string made_;
};

// A fresh profile folder under the private data root of this run.
std::string BenchProfile()
{
    static const BenchDataHome home;
    const std::string profile = Tamsel::Paths::At("runtime/bench-profiles/" + Orvane::Core::GuidText::NewCompact());
    Orvane::Platform::FolderCreation::CreateMissingChain(profile);
    return profile;
}

void DataLibraryPut100000x5(benchmark::State& state)
{
    DataLibrary library(BenchProfile());
    std::optional<Orvane::Core::Json> entry;
    for (auto _ : state) {
        // Replacing keeps one set; the files two publications back are retired, as in use.
        entry = library.Put(Catalogue(), "/home/user/каталог.csv", "Каталог", entry);
    }
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(
                                    library.Folder() + "/" + (*entry)["file"].get<std::string>()))
        / 1'000'000.0;
}
BENCHMARK(DataLibraryPut100000x5)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void DataLibraryRead100000x5(benchmark::State& state)
{
    DataLibrary library(BenchProfile());
    const Orvane::Core::Json entry = library.Put(Catalogue(), "/home/user/каталог.csv", "Каталог");
    for (auto _ : state) {
        benchmark::DoNotOptimize(library.Read(entry).Rows().size());
    }
}
BENCHMARK(DataLibraryRead100000x5)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void DataLibraryDescribeUnchanged100000x5(benchmark::State& state)
{
    DataLibrary library(BenchProfile());
    const Orvane::Core::Json entry = library.Put(Catalogue(), "/home/user/каталог.csv", "Каталог");
    library.Read(entry);
    for (auto _ : state) {
        benchmark::DoNotOptimize(library.Describe(entry).Rows);
    }
}
BENCHMARK(DataLibraryDescribeUnchanged100000x5)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void DataJsonWrite100000x5(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(Tamsel::DataJson::Write(Catalogue()).size());
    }
}
BENCHMARK(DataJsonWrite100000x5)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void DataJsonReadStrict100000x5(benchmark::State& state)
{
    const std::string bytes = Tamsel::DataJson::Write(Catalogue());
    for (auto _ : state) {
        benchmark::DoNotOptimize(Tamsel::DataJson::ReadStrict(bytes)->Rows().size());
    }
}
BENCHMARK(DataJsonReadStrict100000x5)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}
