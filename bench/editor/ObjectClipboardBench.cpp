// Planning a paste from the object clipboard: a copy of 20 elements (target: 2 ms, within one
// frame), a payload of 4 MiB (target: 60 ms), and 210 KB of texts taking the names its variable
// could be renamed to (target: 20 ms).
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

// "{D}" and then "{D (2)}", "{D (3)}"… in 20 texts of 10 KB each, pasted where another "D" is.
void DecodeAndPlanCrowdedNames(benchmark::State& state)
{
    std::vector<Json> elements = TextElements(20, 0);
    int last = 1;
    for (Json& element : elements) {
        std::string text = last == 1 ? "{D}" : "";
        while (text.size() < 10'000) {
            text += "{D (" + std::to_string(++last) + ")}";
        }
        element["text"] = std::move(text);
    }
    const auto counter = [](const char* id, double start) {
        return Json {{"id", id}, {"name", "D"}, {"kind", "counter"}, {"start", start}, {"step", 1}, {"digits", 3}};
    };
    Json source = Orvane::Core::BlankDocument(58, 40, std::chrono::system_clock::now());
    source["variables"] = Json::array({counter("d0000000-0000-4000-8000-000000000000", 1)});
    const std::string bytes = ObjectClipboard::Encode(elements, &source);
    Json target = Orvane::Core::BlankDocument(58, 40, std::chrono::system_clock::now());
    target["variables"] = Json::array({counter("a0000000-0000-4000-8000-000000000000", 7)});
    for (auto _ : state) {
        Json document = target;
        benchmark::DoNotOptimize(ObjectClipboard::Plan(bytes, document, 2));
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(DecodeAndPlanCrowdedNames)->Unit(benchmark::kMillisecond);

}
