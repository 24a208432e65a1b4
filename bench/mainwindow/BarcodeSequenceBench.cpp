// Barcode sequences written to PNG files at 300 dpi: 10,000 Code 128 values on the UI thread (goal
// at least 100 files/s, memory flat: peak_rss_mib before and after), and marking codes over a store
// of 100,000 codes, each file reserving and settling its own code (goal at least 20 files/s; the
// store's bytes written per file reported). Reports files_per_s beside the goal, and the time per
// file's median and p95.
// Run: build/bin/bench_mainwindow --benchmark_filter=BarcodeSequence
#include "support/EditorLabels.h"
#include "support/RoutedApplication.h"
#include "support/ShippedPolicy.h"
#include "support/TargetReport.h"
#include "support/TempFolder.h"

#include "appcore/codes/HonestCodeVault.h"
#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/codes/store/StoreCodeRules.h"
#include "appcore/output/SequenceValues.h"
#include "appcore/services/ProgramServices.h"
#include "core/json/Json.h"
#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "mainwindow/output/SequenceWriting.h"
#include "rendering/session/TextShaper.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Orvane::Core::Json;
using SequenceClock = std::chrono::steady_clock;

// Bytes this process has written so far (/proc/self/io "wchar"): the store's rewrites and the files.
double SequenceWrittenBytes()
{
    // Each line of this file is a key with its colon, then a number, so one pair of extractions
    // reads one line and the key compares as "wchar:". It counts bytes handed to write calls,
    // whether or not they have reached the disk.
    std::ifstream io("/proc/self/io");
    std::string key;
    double value = 0;
    while (io >> key >> value) {
        if (key == "wchar:") {
            return value;
        }
    }
    // Reached when the file cannot be opened or holds no such key; the difference of two readings
    // is then 0.
    return 0;
}

double SequencePeakMib()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB, hence the division. It is a high-water mark that never falls,
    // so equal readings before and after mean that the run set no new peak.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Builds a label with one barcode as its only element and pairs values with targets by index:
// Targets[i] is the file for Values[i], so both lists must keep the same length and order.
Tamsel::SequenceWriting::Plan SequencePlan(const std::string& kind, const std::string& prefix, const std::string& postfix,
    int count, const std::string& folder)
{
    Json barcode = TestSupport::NewElement(kind);
    barcode["id"] = TestSupport::Guid(2);
    barcode["barcodeValue"] = prefix + "1" + postfix;
    barcode["xMM"] = 4;
    barcode["yMM"] = 4;
    auto label = std::make_shared<const Json>(TestSupport::Label(58, 40, {barcode}));
    const Json form {{"prefix", prefix}, {"start", "1"}, {"increment", "1"}, {"count", std::to_string(count)},
        {"postfix", postfix}, {"padding", "6"}};
    Tamsel::SequenceWriting::Plan plan {.Barcode = barcode, .Label = label, .Values = Tamsel::SequenceValues::Of(form), .Targets = {}};
    for (std::size_t i = 0; i < plan.Values.size(); ++i) {
        plan.Targets.emplace_back(folder + "/" + Tamsel::SequenceValues::FileName(i), true);
    }
    return plan;
}

// The files' rate and the time of each file between two reports.
void ReportSequence(benchmark::State& state, std::vector<double> fileMs, double seconds, int files, double goal)
{
    const BenchSupport::Percentiles per = BenchSupport::PercentilesOf(std::move(fileMs));
    state.counters["files_per_s"] = files / seconds;
    state.counters["goal_files_per_s"] = goal;
    state.counters["file_median_ms"] = per.Median;
    state.counters["file_p95_ms"] = per.P95;
}

void BM_BarcodeSequenceCode128(benchmark::State& state)
{
    BenchSupport::RoutedApplication();
    const Tamsel::ProgramServices services;
    TestSupport::InstallShippedPolicy();
    const int count = static_cast<int>(state.range(0));
    const auto shaper = std::make_shared<Tamsel::TextShaper>();
    for (auto _ : state) {
        const TempFolder folder;
        Tamsel::SequenceWriting::Plan plan = SequencePlan("code128", "PART-", "", count, folder.Path());
        std::vector<double> fileMs;
        // Room for every sample up front, so that no reallocation falls inside a file's interval.
        fileMs.reserve(static_cast<std::size_t>(count));
        auto last = SequenceClock::now();
        const double before = SequencePeakMib();
        // Copied from the same reading, so the first file's interval and the whole run begin at
        // one moment.
        const auto started = last;
        // Blocks here until the coroutine ends, which keeps the locals captured by reference alive
        // for every report. Each report closes one interval and opens the next.
        QCoro::waitFor(Tamsel::SequenceWriting::WriteBarcodeSequence(std::move(plan), shaper, {}, {}, [&](std::int32_t) {
            const auto now = SequenceClock::now();
            fileMs.push_back(std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
        }));
        const double seconds = std::chrono::duration<double>(SequenceClock::now() - started).count();
        ReportSequence(state, std::move(fileMs), seconds, count, 100);
        state.counters["peak_rss_mib_before"] = before;
        state.counters["peak_rss_mib_after"] = SequencePeakMib();
    }
}
BENCHMARK(BM_BarcodeSequenceCode128)->Arg(10'000)->Iterations(1)->Unit(benchmark::kSecond);

void BM_BarcodeSequenceMarked(benchmark::State& state)
{
    BenchSupport::RoutedApplication();
    const Tamsel::ProgramServices services;
    TestSupport::InstallShippedPolicy();
    const int count = static_cast<int>(state.range(0));
    // A new GUID in the name gives each run its own store, so codes used up by an earlier run
    // cannot affect this one.
    const TempFolder profile(Tamsel::Paths::At("runtime") + "/sequence-bench-" + Orvane::Core::GuidText::NewCompact(), {});
    const Tamsel::HonestStoreCodeRules rules;
    const Tamsel::HonestCodeStore::Services codeServices {Tamsel::HonestCodeVault::Object(), rules, nullptr,
        [] { return std::string("PC-1"); }};
    const Tamsel::HonestCodeStore store(profile.Path("honest-codes.json"), codeServices);
    const std::string head = "010460700465064221Q";
    // The literal is split because a hex escape takes in every hex digit after it, and all of
    // "93Ab1c" would qualify. 0x1d is the group separator that GS1 puts after a variable-length
    // field.
    const std::string tail = "\x1d" "93Ab1c";
    std::vector<std::string> codes;
    for (int n = 1; n <= 100'000; ++n) {
        const std::string number = std::to_string(n);
        // Pads to six digits: 42 becomes "000042", and 100000 gets no zeros. A number of seven
        // digits would wrap the unsigned subtraction.
        codes.push_back(head + std::string(6 - number.size(), '0') + number + tail);
    }
    store.Import("codes.txt", codes, {});
    // Taken after the import and before any code is used, so "store_bytes" is the starting size.
    const std::uintmax_t storeBytes = std::filesystem::file_size(store.Path());
    for (auto _ : state) {
        const TempFolder folder;
        const Tamsel::SequenceWriting::Plan plan = SequencePlan("gs1DataMatrix", head, tail, count, folder.Path());
        std::vector<double> fileMs;
        auto last = SequenceClock::now();
        const auto started = last;
        const double writtenBefore = SequenceWrittenBytes();
        std::uintmax_t pictureBytes = 0;
        const auto shortage = Tamsel::SequenceWriting::WriteMarkedSequence(plan,
            Tamsel::SequenceWriting::Stores {.ProfileFolder = profile.Path(), .Chosen = {}}, {}, [&](std::int32_t) {
                const auto now = SequenceClock::now();
                fileMs.push_back(std::chrono::duration<double, std::milli>(now - last).count());
                last = now;
            });
        if (shortage) {
            state.SkipWithError("the store was short of codes");
            // SkipWithError does not leave the loop by itself; the break also keeps a partial run
            // out of the rates.
            break;
        }
        // Read before the folder is walked, so that summing the picture sizes does not lower
        // files_per_s.
        const double seconds = std::chrono::duration<double>(SequenceClock::now() - started).count();
        ReportSequence(state, std::move(fileMs), seconds, count, 20);
        for (const auto& file : std::filesystem::directory_iterator(folder.Path())) {
            pictureBytes += file.file_size();
        }
        // The counter covers the whole process, so the pictures are taken off: 50,000,000 bytes
        // written with 2,000,000 of pictures over 200 files gives 240,000 a file. Any other write
        // by the process in that span is included.
        state.counters["store_bytes_written_per_file"]
            = (SequenceWrittenBytes() - writtenBefore - static_cast<double>(pictureBytes)) / count;
    }
    state.counters["store_bytes"] = static_cast<double>(storeBytes);
}
// One iteration writes all 200 files; the counters are assigned inside the loop, so further
// iterations would overwrite them.
BENCHMARK(BM_BarcodeSequenceMarked)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond);

}
