// The watcher's pass over 20 unchanged watched files of 10 MiB each: the looks as the worker makes
// them (goal: 0.6 s of worker time), and the decisions the UI thread applies to them (goal, with
// the listing: 2 ms). A Google sheet of 20 MB read as CSV, as its refresh does on a worker (off the
// UI thread: the goal of no stall over 50 ms holds whatever this takes).
#include "appcore/sources/FileLook.h"
#include "appcore/sources/WatchDecision.h"
#include "data/TableReader.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int WatchedFiles = 20;
constexpr std::size_t WatchedBytes = 10 * 1024 * 1024;

struct WatchedFolder {
    TempFolder folder;
    std::vector<std::string> paths;

    WatchedFolder()
    {
        std::string content;
        content.reserve(WatchedBytes);
        for (int row = 0; content.size() < WatchedBytes; ++row) {
            content += "A-" + std::to_string(row) + ",Товар " + std::to_string(row) + ",4600000000000\n";
        }
        content.resize(WatchedBytes);
        for (int file = 0; file < WatchedFiles; ++file) {
            paths.push_back(folder.Write("Таблица " + std::to_string(file) + ".csv", content));
        }
    }
};

WatchedFolder& Watched()
{
    static WatchedFolder folder;
    return folder;
}

void WatchedPassLooks20x10MiB(benchmark::State& state)
{
    const std::vector<std::string>& paths = Watched().paths;
    for (auto _ : state) {
        for (const std::string& path : paths) {
            benchmark::DoNotOptimize(Tamsel::FileLook::At(path));
        }
    }
    state.counters["goal_s"] = 0.6;
}
BENCHMARK(WatchedPassLooks20x10MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void WatchedPassDecisions20(benchmark::State& state)
{
    std::vector<Tamsel::FileLook> looks;
    std::vector<std::optional<Tamsel::WatchState>> states;
    for (const std::string& path : Watched().paths) {
        const Tamsel::FileLook look = Tamsel::FileLook::At(path);
        looks.push_back(look);
        states.push_back(Tamsel::WatchState {look.Digest, look.Length, look.Written, Tamsel::WatchState::Read});
    }
    const auto now = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (std::size_t table = 0; table < looks.size(); ++table) {
            benchmark::DoNotOptimize(Tamsel::DecideWatch<std::chrono::steady_clock::time_point>(
                looks[table], states[table], false, std::nullopt, now));
        }
    }
    state.counters["goal_ms"] = 2;
}
BENCHMARK(WatchedPassDecisions20)->Unit(benchmark::kMicrosecond);

void GoogleSheetCsvRead20MB(benchmark::State& state)
{
    // 50,000 rows of about 400 bytes: within the reader's row and memory limits.
    const std::string description(180, 'd');
    std::string csv = "Артикул,Название,Описание,Цена\n";
    for (int row = 0; csv.size() < 20'000'000; ++row) {
        csv += "A-" + std::to_string(row) + ",Товар " + std::to_string(row) + ",Описание " + description + " "
            + std::to_string(row) + " " + description + "," + std::to_string(row % 1000) + "\n";
    }
    const std::vector<unsigned char> bytes(csv.begin(), csv.end());
    for (auto _ : state) {
        benchmark::DoNotOptimize(Tamsel::TableReader::CSV(bytes));
    }
}
BENCHMARK(GoogleSheetCsvRead20MB)->Unit(benchmark::kMillisecond)->Iterations(3);

}
