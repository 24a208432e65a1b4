// Decoding a label picture at the largest accepted size, upright and with an EXIF rotation.
// Run: build/bin/bench_rendering --benchmark_filter=Decode
#include "rendering/RasterAssetTestPictures.h"
#include "rendering/scene/model/OperationBudget.h"
#include "rendering/scene/pictures/RasterAsset.h"

#include <benchmark/benchmark.h>

#include <map>

namespace {

namespace Pictures = RasterAssetTestPictures;

// A 4,096 × 1,024 photo-like JPEG (the longest side and the most pixels accepted: // smooth gradients with some detail), quality 95.
const Pictures::Bytes& LargeJpeg(int origin)
{
    // Filled once, on the first call, and shared by all origins, so the encoded pictures differ
    // only in their EXIF payload.
    static const std::vector<unsigned char> rgb = [] {
        constexpr int width = 4096, height = 1024;
        std::vector<unsigned char> samples(std::size_t(width) * height * 3);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                unsigned char* pixel = &samples[(std::size_t(y) * width + x) * 3];
                // Red and green cover the whole byte range without wrapping: 4095 / 16 and 1023 /
                // 4 both end at 255. Blue differs between neighbouring pixels and gives the
                // detail.
                pixel[0] = static_cast<unsigned char>(x / 16);
                pixel[1] = static_cast<unsigned char>(y / 4);
                pixel[2] = static_cast<unsigned char>((x ^ y) & 0xFF);
            }
        }
        return samples;
    }();
    static std::map<int, Pictures::Bytes> encoded;
    // An empty entry means this origin is not encoded yet. Inserting into a std::map leaves
    // references to its other entries valid, so the returned reference outlives later calls.
    auto& bytes = encoded[origin];
    if (bytes.empty()) {
        bytes = Pictures::EncodeJpeg(4096, 1024, rgb, origin == 1 ? Pictures::Bytes{} : Pictures::ExifPayload(origin, false));
    }
    return bytes;
}

void DecodeJpeg(benchmark::State& state)
{
    const int origin = static_cast<int>(state.range(0));
    // Encoding happens here, ahead of the loop, and stays out of the measured time; the Dispose
    // call below is inside it.
    const auto element = Pictures::JpegElement(LargeJpeg(origin));
    state.SetLabel(origin == 1 ? "upright" : "EXIF origin " + std::to_string(origin));
    for (auto _ : state) {
        Tamsel::OperationBudget budget;
        auto asset = Tamsel::RasterAsset::Decode(element, budget);
        benchmark::DoNotOptimize(asset->Image());
        asset->Dispose();
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(DecodeJpeg)->Arg(1)->Arg(6)->Arg(3)->Unit(benchmark::kMillisecond);

}
