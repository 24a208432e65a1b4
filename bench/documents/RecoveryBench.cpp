// A crash-recovery write of 1, 10 and 128 open labels of about 60 elements each: the snapshots,
// the index, the previous index and the removal of the generation that left both, with the
// captures before and after that read back every snapshot the two indexes name; and the copy a
// snapshot of a 1,000-element label costs the UI thread.
// Run: build/bin/bench_documents --benchmark_filter=Recovery
#include "core/json/Json.h"
#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "documents/recovery/RecoveryFiles.h"
#include "support/SampleLabels.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Recovery writes validate nothing, so only a private data root in a fresh temporary folder is
// needed. The data root is computed once per process: when another benchmark of this program made
// its own first, that one is used.
std::string RecoveryRoot()
{
    static const std::string root = [] {
        char pattern[] = "/tmp/zq-bench-recovery-XXXXXX";
        setenv("XDG_DATA_HOME", mkdtemp(pattern), 1);
        const std::string sessions = Tamsel::Paths::At("runtime/profile/sessions-bench");
        std::filesystem::create_directories(std::filesystem::path(sessions).parent_path());
        return sessions;
    }();
    return root;
}

void RecoveryWrite(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    const Orvane::Core::Json label = SampleLabels::Document(60);
    std::vector<Tamsel::RecoveryWorkspace> tabs;
    for (std::size_t i = 0; i < count; ++i) {
        tabs.push_back({Orvane::Core::GuidText::New(),
            Tamsel::RecoveryDocument(true, [&label] { return label; }, std::nullopt, i % 2 == 0, std::nullopt)});
    }
    // Benchmark runs the function more than once: each run starts from its own empty folder.
    const std::string root = RecoveryRoot() + "-" + Orvane::Core::GuidText::NewCompact();
    const Tamsel::RecoveryFiles files;
    std::optional<std::string> expected;
    for (auto _ : state) {
        expected = files.Write(root, tabs, tabs.front().Id, expected, true, {});
    }
    const auto labelBytes = static_cast<double>(Orvane::Core::CompactText(label).size());
    state.counters["label_bytes"] = labelBytes;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * count * static_cast<std::size_t>(labelBytes)));
}

BENCHMARK(RecoveryWrite)->Arg(1)->Arg(10)->Arg(128)->Unit(benchmark::kMillisecond);

}

// What a recovery snapshot costs the UI thread on a label of 1,000 elements (target 5 ms): the
// deep copy of the session's document the worker then serialises, and with the typing on the
// label written in, the second copy and the comparison that tells whether it made the tab dirty.
void RecoverySnapshotCopy(benchmark::State& state)
{
    const bool typed = state.range(0) != 0;
    const auto current = std::make_shared<const Orvane::Core::Json>(SampleLabels::Document(1000));
    for (auto _ : state) {
        Orvane::Core::Json copy = *current;
        bool dirty = false;
        if (typed) {
            copy["elements"][0]["text"] = "Набранный текст";
            dirty = copy != *current;
        }
        auto shared = std::make_shared<const Orvane::Core::Json>(std::move(copy));
        Tamsel::RecoveryDocument document(true, [shared] { return *shared; }, std::nullopt, dirty, std::nullopt);
        benchmark::DoNotOptimize(document);
    }
}

BENCHMARK(RecoverySnapshotCopy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
