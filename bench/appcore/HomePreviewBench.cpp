// The home window's pictures of the tests' sample label (58 × 40 mm, texts and barcodes): built
// from the file, and made again while the cache holds its scene (read, hash, draw).
#include "appcore/home/HomePreviewBuild.h"
#include "appcore/home/HomeSceneCache.h"
#include "appcore/services/ProgramServices.h"
#include "support/Files.h"
#include "support/ShippedPolicy.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

namespace {

using Tamsel::HomePreviewBuild;
using Tamsel::HomePreviewResult;
using Tamsel::HomePreviewSize;

std::string HomeBenchLabel(const TempFolder& folder)
{
    return folder.Write("label.ov",
        TestSupport::ReadFile(std::string(ZQ_SOURCE_DIR) + "/tests/core/data/documents/valid-label.json"));
}

HomePreviewSize HomeBenchSize(const benchmark::State& state)
{
    return state.range(0) == 0 ? HomePreviewSize::Thumbnail : HomePreviewSize::Large;
}

// Nothing cached: every run reads, decodes, builds and draws.
void BM_HomePreviewBuilt(benchmark::State& state)
{
    const Tamsel::ProgramServices services;
    TestSupport::InstallShippedPolicy();
    const TempFolder folder;
    const std::string path = HomeBenchLabel(folder);
    Tamsel::TextShaper shaper;
    for (auto _ : state) {
        HomePreviewResult result
            = HomePreviewBuild::Make({path, HomeBenchSize(state), std::nullopt}, shaper, &HomePreviewBuild::PreviewScene);
        if (result.Failure) {
            std::rethrow_exception(result.Failure);
        }
        benchmark::DoNotOptimize(result.Png.data());
    }
}
BENCHMARK(BM_HomePreviewBuilt)->ArgName("large")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The cache's scene serves: the file is still read and hashed, and the scene drawn.
void BM_HomePreviewWarm(benchmark::State& state)
{
    const Tamsel::ProgramServices services;
    TestSupport::InstallShippedPolicy();
    const TempFolder folder;
    const std::string path = HomeBenchLabel(folder);
    Tamsel::TextShaper shaper;
    Tamsel::HomeSceneCache cache;
    HomePreviewResult first
        = HomePreviewBuild::Make({path, HomeBenchSize(state), std::nullopt}, shaper, &HomePreviewBuild::PreviewScene);
    cache.Settle(first);
    if (!cache.Holds(path)) {
        throw std::runtime_error("the sample label was not cached");
    }
    for (auto _ : state) {
        HomePreviewResult result = HomePreviewBuild::Make(
            {path, HomeBenchSize(state), cache.Lookup(path)}, shaper, &HomePreviewBuild::PreviewScene);
        if (result.Failure || result.Built) {
            throw std::runtime_error("the cached scene did not serve");
        }
        cache.Settle(result);
        benchmark::DoNotOptimize(result.Png.data());
    }
}
BENCHMARK(BM_HomePreviewWarm)->ArgName("large")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}
