// Strict reading plus validation of large label documents, beside a plain nlohmann parse of the
// same text. Run: build/bin/bench_core
#include "core/document/DocumentValues.h"
#include "core/document/MediaRules.h"
#include "core/json/StrictJson.h"
#include "core/json/ValueRules.h"
#include "support/SampleLabels.h"
#include "support/ShippedPolicy.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using Orvane::Core::Json;

std::string DocumentText(std::size_t count, std::size_t textBytes)
{
    return Orvane::Core::ValueRules::WriteIndented(SampleLabels::Document(count, textBytes));
}

// The text is built on the first call and kept until the program ends, so the benchmarks that read
// it share one copy and may hold the reference.
const std::string& TenThousandElements()
{
    static const std::string text = DocumentText(10'000, 0);
    return text;
}

// Close under the 64 MiB limit: 10,000 elements whose texts carry the bulk.
const std::string& NearTheLimit()
{
    static const std::string text = [] {
        // Measures the document without added text first, then spreads the remaining bytes evenly
        // over the text elements. With a limit of 67,108,864, a base of 3,000,000 and 5,000 texts,
        // each would get 64,043,328 / 5,000 = 12,808 bytes. The division rounds down, and 65,536
        // bytes stay free below the limit. The subtraction is unsigned, so the base plus that
        // reserve must stay under the limit.
        const auto base = DocumentText(10'000, 0).size();
        const std::size_t texts = SampleLabels::TextElementsPer(10'000);
        return DocumentText(10'000, (Orvane::Core::StrictJson::ByteLimit - base - 65'536) / texts);
    }();
    return text;
}

// Takes a function instead of the text itself, so registering a benchmark builds nothing; a large
// document is made only when a benchmark that needs it runs.
template <typename Node>
void PlainParse(benchmark::State& state, const std::string& (*text)())
{
    // Fetched before the loop, which keeps building the text out of the timing.
    const auto& bytes = text();
    for (auto _ : state) {
        // The parsed tree is a temporary, so freeing it is timed along with the parse.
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
    // Total bytes over all passes, from which the library reports bytes per second; this makes the
    // two document sizes comparable.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void StrictReadAndValidate(benchmark::State& state, const std::string& (*text)())
{
    // Done once ahead of the loop, so only reading and validating are timed.
    TestSupport::InstallShippedPolicy();
    const auto& bytes = text();
    // Validate receives the image check as an argument; here it is the check of the picture's
    // header.
    const auto mediaCheck = [](const Json& image) { Orvane::Rendering::MediaRules::ValidateHeader(image); };
    for (auto _ : state) {
        // Parsed anew on each pass and freed at its end, so the time covers reading, validating
        // and freeing.
        const auto document = Orvane::Core::StrictJson::ParseDocument(bytes);
        Orvane::Core::DocumentValues::Validate(document, mediaCheck);
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// The second argument becomes part of the benchmark's name. The four readers get the same text, so
// their times can be set side by side.
BENCHMARK_CAPTURE(PlainParseDefault, TenThousandElements, &TenThousandElements)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainParseOrdered, TenThousandElements, &TenThousandElements)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StrictRead, TenThousandElements, &TenThousandElements)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StrictReadAndValidate, TenThousandElements, &TenThousandElements)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainParseDefault, NearTheLimit, &NearTheLimit)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainParseOrdered, NearTheLimit, &NearTheLimit)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StrictRead, NearTheLimit, &NearTheLimit)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StrictReadAndValidate, NearTheLimit, &NearTheLimit)->Unit(benchmark::kMillisecond);

}
