// Planning a paste from the object clipboard: a copy of 20 elements (target: 2 ms, within one
// frame) and a payload of 4 MiB (target: 60 ms).
#include "support/Guids.h"
#include "support/ShippedPolicy.h"

#include "core/document/BlankDocument.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "editor/ObjectClipboard.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using Orvane::Core::Json;
using Tamsel::ObjectClipboard;

std::vector<Json> TextElements(int count, std::size_t textBytes)
{
    TestSupport::InstallShippedPolicy();
    std::vector<Json> elements;
    for (int n = 1; n <= count; ++n) {
        Json element = Orvane::Core::ValueRules::Policy("element");
        element["id"] = TestSupport::Guid(n);
        element["name"] = std::to_string(n);
        element["kind"] = "text";
        element["xMM"] = n % 50;
        element["yMM"] = n % 30;
        element["widthMM"] = 20;
        element["heightMM"] = 6;
        element["text"] = std::string(textBytes, 'a') + " Молоко";
        elements.push_back(std::move(element));
    }
    return elements;
}

void Paste(benchmark::State& state, const std::vector<Json>& elements)
{
    const std::string bytes = ObjectClipboard::Encode(elements);
    const Json target = Orvane::Core::BlankDocument(58, 40, std::chrono::system_clock::now());
    for (auto _ : state) {
        Json document = target;
        benchmark::DoNotOptimize(ObjectClipboard::Plan(bytes, document, 2));
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

void DecodeAndPlanTwentyElements(benchmark::State& state)
{
    Paste(state, TextElements(20, 20));
}
BENCHMARK(DecodeAndPlanTwentyElements)->Unit(benchmark::kMillisecond);

// 256 texts whose bytes fill the 4 MiB limit but for less than a kibibyte.
void DecodeAndPlanFourMebibytes(benchmark::State& state)
{
    const std::size_t bare = ObjectClipboard::Encode(TextElements(256, 0)).size();
    Paste(state, TextElements(256, (ObjectClipboard::ByteLimit - bare - 1024) / 256));
}
BENCHMARK(DecodeAndPlanFourMebibytes)->Unit(benchmark::kMillisecond);

}
