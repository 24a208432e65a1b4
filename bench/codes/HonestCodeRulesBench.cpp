// Unit codes parsed per second on one core, as an import of a code file parses its lines (goal:
// 1,000,000 a second, so that 500,000 lines take at most 0.5 s).
// Run: build/bin/bench_codes --benchmark_filter=HonestCodeRules
#include "appcore/codes/HonestCodeRules.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using Tamsel::HonestCodeRules;

// The three shapes a code file holds, each with a serial of its own so no two lines are alike.
std::vector<std::string> UnitCodes(std::size_t count)
{
    const std::string gs = "\x1D";
    const std::string crypto = "dGVzdGNyeXB0b3RhaWx0ZXN0Y3J5cHRvdGFpbHRlc3Q=";
    std::vector<std::string> codes;
    codes.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::string serial = std::to_string(1000000000000 + i);
        serial[0] = 'S';
        const std::string head = "0104607004650642" "21" + serial + gs;
        switch (i % 3) {
        case 0:
            codes.push_back(head + "93Ab1c");
            break;
        case 1:
            codes.push_back(head + "91EE06" + gs + "92" + crypto);
            break;
        default:
            codes.push_back(head + "91EE06" + gs + "92" + crypto + crypto + gs);
            break;
        }
    }
    return codes;
}

void HonestCodeRulesParse(benchmark::State& state)
{
    const std::vector<std::string> codes = UnitCodes(3000);
    std::size_t next = 0;
    for (auto _ : state) {
        const HonestCodeRules::Parsed parsed = HonestCodeRules::Parse(codes[next], false);
        if (!parsed.Ok()) {
            state.SkipWithError(parsed.Error().c_str());
            break;
        }
        benchmark::DoNotOptimize(parsed);
        next = next + 1 == codes.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(HonestCodeRulesParse);

}
