// The digest of a 10,000-element label scene: building the body, and writing and hashing its text.
#include "core/json/Json.h"
#include "rendering/scene/digest/RenderingJson.h"
#include "rendering/scene/digest/SceneBody.h"
#include "rendering/scene/digest/SceneDigest.h"
#include "rendering/scene/pictures/RasterAsset.h"
#include "rendering/session/CacheBudgets.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Orvane::Core::Json;
using Orvane::Rendering::RenderingJson;
using Orvane::Rendering::SceneBody;
namespace SceneDigest = Orvane::Rendering::SceneDigest;
namespace CacheBudgets = Orvane::Rendering::CacheBudgets;
using namespace Tamsel;

constexpr int ElementCount = 10000;
constexpr int GlyphsPerText = 8;
constexpr int RectsPerBarcode = 40;

std::string Number(int value, int hundredths)
{
    // The remainder lets callers pass a running index as it is: Number(20, 123) gives "20.23".
    return std::to_string(value) + "." + std::to_string(hundredths % 100);
}

// Out of every ten elements: six shapes, three texts (Cyrillic family, eight glyphs each, every
// glyph with its outline path), one barcode; every hundredth element is a picture instead.
struct LargeScene {
    // Elements are appended here in step with the lists below, under the same ids "e0" to "e9999",
    // since SceneBody::Build gets both the document and the content.
    Json document = {{"elements", Json::array()}};
    Scene::Content content;
    std::vector<std::shared_ptr<RasterAsset>> assets;

    LargeScene()
    {
        // The three lists are filled through local pointers and handed to the content only at the
        // end of the constructor. They finish with 30,001 paths (the paper, 6,000 shapes, 24,000
        // glyphs), 24,000 glyph records and 900 barcodes.
        auto paths = std::make_shared<std::vector<ScenePath>>();
        auto glyphs = std::make_shared<std::vector<GlyphRecord>>();
        auto codes = std::make_shared<std::vector<BarcodeRecord>>();
        const std::string paper = "M0 0H283.46457V141.73228H0Z";
        // Millimetres to points: 100 / 25.4 * 72 = 283.46457 and 50 / 25.4 * 72 = 141.73228, the
        // same numbers as in the paper path above. A change of the label size has to be made in
        // both places.
        content.WidthPt = 100 / 25.4 * 72;
        content.HeightPt = 50 / 25.4 * 72;
        content.PaperSvg = paper;
        // The paper comes first in the list and has no element of its own in the document.
        paths->push_back(ScenePath{"$paper", "paper", paper, 0, "#ffffffff", false});
        for (int i = 0; i < ElementCount; ++i) {
            const std::string id = "e" + std::to_string(i);
            // The remainders keep each start point on the label: x is at most 282.35 of 283.46
            // points, y at most 140.7 of 141.73.
            const float x = static_cast<float>(i % 283) + 0.35f;
            const float y = static_cast<float>(i % 141) + 0.7f;
            // Tested before the other kinds, because 99 % 10 is 9 and would otherwise fall to the
            // barcode branch. The 100 pictures therefore replace barcodes and leave 900 of those.
            if (i % 100 == 99) {
                document["elements"].push_back({{"id", id}, {"kind", "image"}});
                assets.push_back(RasterAsset::Create(Orvane::Rendering::RasterImage(1, 1),
                    "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08", {}, {0, 0, 0, 0}));
                content.Images.push_back(
                    SceneImage{id, assets.back(), x, y, 20.5f, 10.25f, 0, false, std::nullopt, false});
            } else if (i % 10 < 6) {
                document["elements"].push_back({{"id", id}, {"kind", "rectangle"}});
                // For i = 123 the path becomes M123.23 123.30L143.23 123.30L143.23 133.26Z. The
                // added 7 and 3 give the vertical coordinates other decimals than the horizontal
                // ones, so the text repeats less.
                const std::string left = Number(i % 283, i);
                const std::string right = Number(i % 283 + 20, i);
                const std::string top = Number(i % 141, i + 7);
                const std::string bottom = Number(i % 141 + 10, i + 3);
                paths->push_back(ScenePath{id, "rectangle",
                    "M" + left + " " + top + "L" + right + " " + top + "L" + right + " " + bottom + "Z", 0.75f,
                    "#ff1a2b3c", false});
            } else if (i % 10 < 9) {
                document["elements"].push_back({{"id", id}, {"kind", "text"}, {"fontSizePt", 9.5},
                    {"fontFamily", "Гарнитура Inter"}, {"fontName", "Inter Medium"}});
                for (int g = 0; g < GlyphsPerText; ++g) {
                    // Glyphs advance by 5.4 points, so the eighth starts 37.8 points after the
                    // first. Each turn of the loop adds one glyph record and one path, which keeps
                    // the two lists in the same order.
                    const float pen = x + 5.4f * static_cast<float>(g);
                    glyphs->push_back(GlyphRecord{"1b4f0e9851971998e732078544c96b36c3d01cedf7caa332359d6f1d83567014",
                        static_cast<std::uint32_t>(36 + g), static_cast<std::uint32_t>(g), pen, y + 9.5f, 5.4f, 0, 0, 0,
                        "Cyrl", "ru", "", 0});
                    // Only the starting point depends on the element and the glyph; the curves and
                    // the second contour are the same text for all glyphs.
                    paths->push_back(ScenePath{id, "glyph",
                        "M" + Number(i % 283 + g, i) + " " + Number(i % 141, g)
                            + "C12.5 3.25 14.75 6.5 13.125 9.875L11.5 9.875C12.25 7.5 11.75 5.25 10.5 4.125Z"
                              "M15.25 2.5L17.75 2.5L17.75 9.875L15.25 9.875Z",
                        0, "#ff000000", false});
                }
            } else {
                document["elements"].push_back({{"id", id}, {"kind", "code128"}});
                std::vector<VectorRect> rects;
                for (int r = 0; r < RectsPerBarcode; ++r) {
                    // Bars start every 5 modules and are 1 to 4 wide, so they never touch. The
                    // last one starts at 195 and ends at 199, inside the 200 modules given below.
                    rects.emplace_back(static_cast<float>(r * 5), 0.0f, static_cast<float>(1 + r % 4), 100.0f);
                }
                // Adding i to 1000000 keeps the number at seven digits, so payloads are equally
                // long: i = 9 gives (01)04601000009+A. The rectangles are moved into a shared
                // constant list, one per barcode.
                codes->push_back(BarcodeRecord({
                    .Kind = "code128",
                    .Payload = "(01)0460" + std::to_string(1000000 + i) + "+A",
                    .Symbology = 20,
                    .Rows = 1,
                    .Modules = 200,
                    .EngineWidth = 400,
                    .EngineHeight = 100,
                    .ModuleMM = 0.33,
                    .Rects = std::make_shared<const std::vector<VectorRect>>(std::move(rects)),
                    .Caption = "0460" + std::to_string(1000000 + i),
                    .SymbolHeight = 50,
                }));
            }
        }
        content.Paths = std::move(paths);
        content.Glyphs = std::move(glyphs);
        content.Codes = std::move(codes);
    }
};

const LargeScene& Scene10000()
{
    // Built on first use and then shared by the three benchmarks, which only read it. Each of them
    // asks for it before its loop, so construction is not timed.
    static const LargeScene scene;
    return scene;
}

// What scene construction pays: the body from the document and the scene's lists, then its digest.
void BM_SceneDigest_BuildAndHash(benchmark::State& state)
{
    const LargeScene& scene = Scene10000();
    // Written once before the loop just to learn its length, which the throughput and the
    // body_bytes counter need.
    const std::string text = RenderingJson::Text(SceneBody::Build(scene.document, scene.content));
    const auto bytes = static_cast<std::int64_t>(text.size());
    Orvane::Rendering::RecentDigests recent(CacheBudgets::RecentCount, CacheBudgets::RecentDigests);
    for (auto _ : state) {
        // The body is built anew in each pass, so this time less that of BM_SceneDigest_Hash is
        // roughly the cost of building it.
        benchmark::DoNotOptimize(SceneDigest::Of(SceneBody::Build(scene.document, scene.content), recent));
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["body_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SceneDigest_BuildAndHash)->Unit(benchmark::kMillisecond);

// Writing and hashing alone, the text streamed into SHA-256.
void BM_SceneDigest_Hash(benchmark::State& state)
{
    const LargeScene& scene = Scene10000();
    const SceneBody body = SceneBody::Build(scene.document, scene.content);
    const auto bytes = static_cast<std::int64_t>(RenderingJson::Text(body).size());
    Orvane::Rendering::RecentDigests recent(CacheBudgets::RecentCount, CacheBudgets::RecentDigests);
    for (auto _ : state) {
        benchmark::DoNotOptimize(SceneDigest::Of(body, recent));
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_SceneDigest_Hash)->Unit(benchmark::kMillisecond);

// Writing alone, the whole text built as one string: the writer's share of the digest.
void BM_SceneDigest_TextOnly(benchmark::State& state)
{
    const LargeScene& scene = Scene10000();
    const SceneBody body = SceneBody::Build(scene.document, scene.content);
    // Set in each pass to the same length and read after the loop, which saves writing the text an
    // extra time beforehand.
    std::int64_t bytes = 0;
    for (auto _ : state) {
        // The string is created and freed within the pass, so its allocation counts towards the
        // time.
        const std::string text = RenderingJson::Text(body);
        bytes = static_cast<std::int64_t>(text.size());
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_SceneDigest_TextOnly)->Unit(benchmark::kMillisecond);

}
