// The recent-documents list of 12 entries written and read back, as bytes and through the
// profile files (target: 0.2 ms for a write and a read).
#include "appcore/hostjson/HostJson.h"
#include "appcore/recents/RecentDocuments.h"
#include "core/text/GuidText.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

using Tamsel::HostJson;
using Tamsel::RecentDocuments;
using Tamsel::Recents;

Recents TwelveEntries()
{
    Recents list;
    for (int i = 0; i < 12; ++i) {
        list.push_back({Orvane::Core::GuidText::New(), "/home/оператор/Этикетки/Молоко " + std::to_string(i) + ".ov"});
    }
    return list;
}

void RecentsBytesWrittenAndRead(benchmark::State& state)
{
    const Recents list = TwelveEntries();
    for (auto _ : state) {
        const std::string bytes = HostJson::Text(list);
        benchmark::DoNotOptimize(RecentDocuments::ParseHistory(bytes));
    }
}
BENCHMARK(RecentsBytesWrittenAndRead)->Unit(benchmark::kMicrosecond);

// Persist writes both files by atomic replacement; a new store loads them as the home window does.
void RecentsFilesWrittenAndRead(benchmark::State& state)
{
    const TempFolder profile;
    auto now = std::chrono::system_clock::now();
    RecentDocuments store(profile.Path(), [&now] { return now; });
    for (const auto& entry : TwelveEntries()) {
        store.Remember(entry.Path);
    }
    for (auto _ : state) {
        store.Persist();
        RecentDocuments loaded(profile.Path(), [&now] { return now; });
        loaded.LoadHistory();
        benchmark::DoNotOptimize(loaded.List().size());
    }
    if (!store.Usable()) {
        state.SkipWithError("the list could not be written");
    }
}
BENCHMARK(RecentsFilesWrittenAndRead)->Unit(benchmark::kMicrosecond);

}
