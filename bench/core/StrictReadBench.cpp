// Strict reading plus validation of large label documents, beside a plain nlohmann parse of the
// same text. Run: build/bin/bench_core
#include "core/DocumentValues.h"
#include "core/MediaRules.h"
#include "core/StrictJson.h"
#include "core/ValueRules.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using Orvane::Core::Json;

std::string ReadFile(const std::string& path)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        throw std::runtime_error("cannot read " + path);
    }
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

void InstallPolicy()
{
    static const bool installed = [] {
        Orvane::Core::ValueRules::InitializeDefinitions(Orvane::Core::StrictJson::ParseComposition(
            ReadFile(std::string(ZQ_BIN_DIR) + "/Resources/stage1-subset-policy.json")));
        return true;
    }();
    (void)installed;
}

// The sample label's elements repeated until the document has `count` elements; each copy gets
// its own id (the first copies keep theirs, which the sample's bindings name) and, for a large
// document, a long text.
std::string DocumentText(std::size_t count, std::size_t textBytes)
{
    auto document = Json::parse(ReadFile(std::string(ZQ_SOURCE_DIR) + "/tests/core/data/documents/valid-label.json"));
    const Json samples = document["elements"];
    Json elements = Json::array();
    const std::string longText(textBytes, 'x');
    for (std::size_t i = 0; i < count; ++i) {
        Json element = samples[i % samples.size()];
        if (i >= samples.size()) {
            char id[40];
            std::snprintf(id, sizeof id, "%08zx-0000-4000-8000-%012zx", i, i);
            element["id"] = id;
        }
        if (textBytes > 0 && element["kind"] == "text") {
            element["text"] = longText;
        }
        elements.push_back(std::move(element));
    }
    document["elements"] = std::move(elements);
    return Orvane::Core::ValueRules::WriteIndented(document);
}

const std::string& TenThousandElements()
{
    static const std::string text = DocumentText(10'000, 0);
    return text;
}

// Close under the 64 MiB limit: 10,000 elements whose texts carry the bulk.
const std::string& NearTheLimit()
{
    static const std::string text = [] {
        const auto base = DocumentText(10'000, 0).size();
        const std::size_t texts = 10'000 / 7 + 1;
        return DocumentText(10'000, (Orvane::Core::StrictJson::ByteLimit - base - 65'536) / texts);
    }();
    return text;
}

template <typename Node>
void PlainParse(benchmark::State& state, const std::string& (*text)())
{
    const auto& bytes = text();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Node::parse(bytes));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// nlohmann's own parse into the node type the program uses, and into its default node type.
void PlainParseOrdered(benchmark::State& state, const std::string& (*text)()) { PlainParse<Json>(state, text); }
void PlainParseDefault(benchmark::State& state, const std::string& (*text)()) { PlainParse<nlohmann::json>(state, text); }

void StrictRead(benchmark::State& state, const std::string& (*text)())
{
    const auto& bytes = text();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Orvane::Core::StrictJson::ParseDocument(bytes));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void StrictReadAndValidate(benchmark::State& state, const std::string& (*text)())
{
    InstallPolicy();
    const auto& bytes = text();
    const auto mediaCheck = [](const Json& image) { Orvane::Rendering::MediaRules::ValidateHeader(image); };
    for (auto _ : state) {
        const auto document = Orvane::Core::StrictJson::ParseDocument(bytes);
        Orvane::Core::DocumentValues::Validate(document, mediaCheck);
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

BENCHMARK_CAPTURE(PlainParseDefault, TenThousandElements, &TenThousandElements)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainParseOrdered, TenThousandElements, &TenThousandElements)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StrictRead, TenThousandElements, &TenThousandElements)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StrictReadAndValidate, TenThousandElements, &TenThousandElements)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainParseDefault, NearTheLimit, &NearTheLimit)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainParseOrdered, NearTheLimit, &NearTheLimit)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StrictRead, NearTheLimit, &NearTheLimit)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StrictReadAndValidate, NearTheLimit, &NearTheLimit)->Unit(benchmark::kMillisecond);

}
