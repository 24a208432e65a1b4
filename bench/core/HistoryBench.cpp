// Memory and time of 128 undo snapshots of a label holding a 5 MB picture: snapshots sharing the
// picture text, beside plain JSON copies. Run: build/bin/bench_core --benchmark_filter=Snapshots
#include "core/document/SharedPictureDocument.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using Orvane::Core::Json;
using Orvane::Core::SharedPictureDocument;

constexpr int Edits = 128;
constexpr std::size_t PictureCharacters = 5'000'000;

// Bytes handed out by malloc and still in use; large blocks are mapped separately.
double LiveHeapMegabytes()
{
    const auto info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / 1e6;
}

// A label with one text and one image element whose picture is 5,000,000 base64 characters.
Json LabelWithPicture()
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string picture(PictureCharacters, 'A');
    std::uint32_t state = 12345;
    for (auto& character : picture) {
        state = state * 1664525u + 1013904223u;
        character = alphabet[state >> 26];
    }
    return Json{{"id", "5d2c7e0a-3f1b-4c8e-9a7d-2b6f0e1c4a93"},
                {"title", "Этикетка"},
                {"ziver", {{"widthMM", 58}, {"heightMM", 40}}},
                {"elements",
                 Json::array({Json{{"kind", "text"}, {"id", "t"}, {"text", "Молоко 3,2 %"}},
                              Json{{"kind", "image"}, {"id", "p"}, {"imageBase64", std::move(picture)},
                                   {"imageMime", "image/png"}}})}};
}

// What an editing session does per edit: take the document out, change it, bring it back
// sharing what did not change, and keep the previous state as an undo step.
void SharedSnapshots(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const double before = LiveHeapMegabytes();
        auto current = SharedPictureDocument(LabelWithPicture());
        state.ResumeTiming();

        auto history = Orvane::Core::NewDocumentHistory();
        for (int edit = 0; edit < Edits; ++edit) {
            Json next = current.ToJson();
            next["title"] = "Правка " + std::to_string(edit);
            history.Push(current);
            current = SharedPictureDocument(std::move(next), &current);
        }

        state.PauseTiming();
        std::unordered_set<const std::string*> distinct;
        double pictureMegabytes = 0;
        for (const auto& snapshot : history.Values()) {
            for (const auto& picture : snapshot.Pictures()) {
                if (distinct.insert(picture.get()).second) {
                    pictureMegabytes += static_cast<double>(picture->size()) / 1e6;
                }
            }
        }
        state.counters["entries"] = static_cast<double>(history.Count());
        state.counters["forcedDrops"] = history.ForcedDrops();
        state.counters["pictureMB"] = pictureMegabytes;
        state.counters["heapMB"] = LiveHeapMegabytes() - before;
        state.counters["chargedMB"] = static_cast<double>(history.Total()) / 1e6;
        state.ResumeTiming();
    }
    state.counters["edits"] = benchmark::Counter(Edits, benchmark::Counter::kIsIterationInvariantRate);
}

// The same 128 states kept as plain JSON copies: every copy duplicates the picture.
void PlainJsonSnapshots(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const double before = LiveHeapMegabytes();
        Json current = LabelWithPicture();
        state.ResumeTiming();

        std::vector<Json> snapshots;
        for (int edit = 0; edit < Edits; ++edit) {
            Json next = current;
            next["title"] = "Правка " + std::to_string(edit);
            snapshots.push_back(std::move(current));
            current = std::move(next);
        }

        state.PauseTiming();
        state.counters["entries"] = static_cast<double>(snapshots.size());
        state.counters["heapMB"] = LiveHeapMegabytes() - before;
        snapshots.clear();
        state.ResumeTiming();
    }
    state.counters["edits"] = benchmark::Counter(Edits, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(SharedSnapshots)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(PlainJsonSnapshots)->Unit(benchmark::kMillisecond)->Iterations(3);

}
