// The home window's previews: the large preview's resolution, one picture made from a file, the
// scene cache across reads (same contents, a file saved again, eviction, the budget, pruning) and
// the worker thread that makes the pictures.
#include "appcore/home/HomePreviewBuild.h"
#include "appcore/home/HomePreviewResolution.h"
#include "appcore/home/HomePreviewWorker.h"
#include "appcore/home/HomeSceneCache.h"
#include "appcore/services/ProgramServices.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "rendering/scene/pictures/RasterImage.h"
#include "support/Failures.h"
#include "support/Files.h"
#include "support/ShippedPolicy.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <future>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Named, not anonymous: the test program is compiled in batches.
namespace HomePreviewsTests {

using Tamsel::HomePreviewBuild;
using Tamsel::HomePreviewRequest;
using Tamsel::HomePreviewResolution;
using Tamsel::HomePreviewResult;
using Tamsel::HomePreviewSize;
using Tamsel::HomeSceneCache;
using Tamsel::RasterAsset;
using Tamsel::Scene;

// An inch is 72 points or 25.4 mm, so the sample's 58 mm come to about 164.41 points.
constexpr double PointsPerMm = 72 / 25.4;

std::string SampleLabel()
{
    // The sample lies in the core tests' data, two folders up from this program's data folder. A
    // trailing slash in ZQ_TEST_DATA_DIR would use up one of the two steps.
    return TestSupport::ReadFile(
        (std::filesystem::path(ZQ_TEST_DATA_DIR).parent_path().parent_path() / "core/data/documents/valid-label.json")
            .string());
}

// The sample label with another width: the same document saved again with other contents.
std::string SampleLabelWidth(double widthMm)
{
    auto document = Orvane::Core::Json::parse(SampleLabel());
    document["ziver"]["widthMM"] = widthMm;
    return document.dump();
}

// Width and height of PNG bytes, from the IHDR chunk.
std::pair<std::uint32_t, std::uint32_t> PngSize(const std::vector<unsigned char>& png)
{
    // PNG stores numbers with the highest byte first, so the bytes 0, 0, 0, 165 give 165. Reading
    // through at() makes data that is too short throw instead of being read past its end.
    const auto at = [&png](std::size_t offset) {
        return (std::uint32_t(png.at(offset)) << 24) | (std::uint32_t(png.at(offset + 1)) << 16)
            | (std::uint32_t(png.at(offset + 2)) << 8) | std::uint32_t(png.at(offset + 3));
    };
    // The signature takes 8 bytes, the chunk's length 4 and its type 4, so the width starts at
    // byte 16 and the height at byte 20.
    return {at(16), at(20)};
}

// The failure's message, for the assertions' output.
std::string FailureText(const HomePreviewResult& result)
{
    if (!result.Failure) {
        return "none";
    }
    try {
        std::rethrow_exception(result.Failure);
    } catch (const std::exception& error) {
        return error.what();
    }
}

TEST(HomePreviewResolutionTest, LargeGivesTheLongerSide1600PixelsWithinTheClamp)
{
    struct Case {
        double widthMm;
        double heightMm;
        double dpi;
    };
    // The resolution is 1600 × 25.4 / longer side in mm, kept within 72 to 2400. A side of 50 mm
    // gives 812.8, whichever side it is. 600 mm would give about 67.7 and is raised to 72; 16.8 mm
    // would give about 2419 and is lowered to 2400.
    for (const Case& c : std::vector<Case>{
             {50, 30, 812.8}, {30, 50, 812.8}, {600, 40, 72}, {40, 2000, 72}, {16.8, 10, 2400}, {2, 2, 2400}}) {
        EXPECT_NEAR(HomePreviewResolution::Large(c.widthMm * PointsPerMm, c.heightMm * PointsPerMm), c.dpi, 1e-9)
            << c.widthMm << " × " << c.heightMm;
    }
    // Each bad value is tried as the width and as the height, so a check of one side alone would
    // not pass.
    for (const double bad : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(TestSupport::CodeOf([bad] { HomePreviewResolution::Large(bad, 100); }), "RASTER_DIMENSIONS") << bad;
        EXPECT_EQ(TestSupport::CodeOf([bad] { HomePreviewResolution::Large(100, bad); }), "RASTER_DIMENSIONS") << bad;
    }
}

// A folder for the label files, and the program's services with the schema policy that reading
// them needs.
class HomePreviewFilesTest : public ::testing::Test {
protected:
    // The body runs after the members are built, so the services already exist when the policy is
    // installed.
    HomePreviewFilesTest() { TestSupport::InstallShippedPolicy(); }

    // Declared first, so the services outlive the folder and also whatever a derived fixture or a
    // test body creates.
    const Tamsel::ProgramServices services;
    TempFolder folder;
};

// Builds are counted and each scene holds a reference on the fixture's picture, so the picture's
// count tells how many scene handles are alive: one reference is the fixture's own.
class HomeSceneCacheTest : public HomePreviewFilesTest {
protected:
    // One whole round as the home window needs it: look up what is kept for the path, make the
    // picture with it, then settle the result into the cache. Without Settle a newly built scene
    // would never be kept, and the next round would build again.
    HomePreviewResult Preview(const std::string& path, HomePreviewSize size = HomePreviewSize::Thumbnail)
    {
        HomePreviewRequest request{path, size, cache.Lookup(path)};
        HomePreviewResult result = HomePreviewBuild::Make(std::move(request), shaper, build);
        cache.Settle(result);
        return result;
    }

    std::int32_t LiveScenes() const { return picture->References() - 1; }

    // A scene of the label's size whose estimate is the picture's bytes.
    std::unique_ptr<Scene> PictureScene(const Orvane::Core::DocumentFields::DocumentPtr& document)
    {
        // Counted here because Make calls this only when it needs a new scene; a kept scene that
        // still fits leaves the count as it is.
        ++builds;
        Scene::Content content;
        content.WidthPt = (*document)["ziver"]["widthMM"].get<double>() * PointsPerMm;
        content.HeightPt = (*document)["ziver"]["heightMM"].get<double>() * PointsPerMm;
        Tamsel::SceneImage image;
        image.ElementId = "picture";
        // This is the reference that LiveScenes counts. It lasts as long as the scene does.
        image.Asset = picture->Retain();
        image.W = 10;
        image.H = 10;
        content.Images.push_back(std::move(image));
        content.Order = std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"picture"});
        return std::make_unique<Scene>(std::move(content));
    }

    // Call it before the first Preview: LiveScenes reads the count of the current picture, and
    // scenes made earlier would still hold the old one.
    void UsePicture(std::int32_t width, std::int32_t height)
    {
        picture = RasterAsset::Create(Orvane::Rendering::RasterImage(width, height), "picture", {}, {});
    }

    Tamsel::TextShaper shaper;
    int builds = 0;
    std::shared_ptr<RasterAsset> picture = RasterAsset::Create(Orvane::Rendering::RasterImage(4, 4), "picture", {}, {});
    // Captures the fixture, not the picture, so a later UsePicture takes effect in the next build.
    HomePreviewBuild::SceneOf build
        = [this](const Orvane::Core::DocumentFields::DocumentPtr& document, Tamsel::TextShaper&) {
              return PictureScene(document);
          };
    // Declared last and so destroyed first, while the picture and the shaper that its scenes may
    // need are still there.
    HomeSceneCache cache;
};

TEST_F(HomeSceneCacheTest, SameContentsBuildOnceAndAFileSavedAgainBuildsAnewReleasingTheOld)
{
    const std::string path = folder.Write("label.ov", SampleLabel());
    const HomePreviewResult first = Preview(path);
    // Another size of the same contents: the kept scene is drawn again at a higher resolution, so
    // the build count stays at 1.
    const HomePreviewResult second = Preview(path, HomePreviewSize::Large);
    EXPECT_EQ(builds, 1);
    EXPECT_FALSE(first.Failure) << FailureText(first);
    EXPECT_FALSE(second.Failure);
    EXPECT_EQ(first.Hash, second.Hash);
    // 58 × 40 mm is about 164.41 × 113.39 points; at one pixel a point, rounded up, that gives 165
    // × 114.
    EXPECT_EQ(PngSize(first.Png), std::make_pair(165u, 114u));
    EXPECT_NEAR(PngSize(second.Png).first, 1600, 1);
    EXPECT_NEAR(second.WidthMm, 58, 1e-9);
    EXPECT_NEAR(second.HeightMm, 40, 1e-9);
    EXPECT_EQ(LiveScenes(), 1);

    // The same path with other bytes. The path finds the old entry, but the hash no longer
    // matches, so a new scene is built.
    folder.Write("label.ov", SampleLabelWidth(80));
    const HomePreviewResult changed = Preview(path);
    EXPECT_EQ(builds, 2);
    EXPECT_NE(changed.Hash, first.Hash);
    EXPECT_NEAR(changed.WidthMm, 80, 1e-9);
    // The old scene went with its entry; only the new one is alive.
    EXPECT_EQ(LiveScenes(), 1);
    EXPECT_EQ(cache.Count(), 1u);
}

TEST_F(HomeSceneCacheTest, FailuresKeepNothingAndAChangedFileThatFailsDropsItsEntry)
{
    const std::string path = folder.Write("label.ov", SampleLabel());
    Preview(path);
    ASSERT_TRUE(cache.Holds(path));

    // Not read at all: the entry stays for when the file is back.
    std::filesystem::rename(path, folder.Path("moved.ov"));
    const HomePreviewResult missing = Preview(path);
    EXPECT_TRUE(missing.Failure);
    // The missing hash tells Settle that nothing was read. In the broken file below the hash is
    // there, and that difference decides whether the entry stays or goes.
    EXPECT_FALSE(missing.Hash);
    EXPECT_TRUE(missing.Png.empty());
    EXPECT_TRUE(cache.Holds(path));

    // Read, but no document: the old scene is not the file's any more.
    folder.Write("label.ov", "{\"format\":");
    const HomePreviewResult broken = Preview(path);
    EXPECT_TRUE(broken.Failure);
    EXPECT_TRUE(broken.Hash);
    EXPECT_FALSE(cache.Holds(path));
    EXPECT_EQ(LiveScenes(), 0);
    // Only the first preview built a scene; both failures ended before the build step.
    EXPECT_EQ(builds, 1);
}

TEST_F(HomeSceneCacheTest, FileAbove64MiBIsRefusedBeforeAnythingIsBuilt)
{
    const std::string path = folder.Write("large.ov", "");
    // One byte more than 64 MiB, which is 67,108,864. The file is only stretched to that size, so
    // no such text has to be made in memory.
    std::filesystem::resize_file(path, 67'108'865);
    const HomePreviewResult result = Preview(path);
    ASSERT_TRUE(result.Failure);
    EXPECT_EQ(TestSupport::CodeOf([&result] { std::rethrow_exception(result.Failure); }), "INPUT_LIMIT");
    EXPECT_EQ(builds, 0);
    EXPECT_EQ(cache.Count(), 0u);
}

TEST_F(HomeSceneCacheTest, ThirteenthDocumentEvictsTheOldestEntry)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 13; ++i) {
        // Widths from 30 to 42 mm give every file contents of its own, so the thirteen scenes
        // differ in hash as well as in path.
        paths.push_back(folder.Write("label-" + std::to_string(i) + ".ov", SampleLabelWidth(30 + i)));
        Preview(paths.back());
    }
    EXPECT_EQ(cache.Count(), 12u);
    EXPECT_FALSE(cache.Holds(paths.front()));
    EXPECT_TRUE(cache.Holds(paths.back()));
    EXPECT_EQ(LiveScenes(), 12);
    // Twelve scenes of 4 × 4 pixels at 4 bytes each, 768 bytes in all: the evicted entry's bytes
    // have been taken off the total.
    EXPECT_EQ(cache.TotalBytes(), 12 * 4 * 4 * 4);
}

TEST_F(HomeSceneCacheTest, PathsCompareExactly)
{
    const std::string lower = folder.Write("label.ov", SampleLabel());
    const std::string upper = folder.Write("Label.ov", SampleLabel());
    Preview(lower);
    Preview(upper);
    // Both files hold the same bytes, yet two scenes are built: entries belong to a path, and
    // equal contents under another path are not shared.
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(cache.Count(), 2u);
    cache.RetainPaths({upper});
    EXPECT_FALSE(cache.Holds(lower));
    EXPECT_TRUE(cache.Holds(upper));
}

TEST_F(HomeSceneCacheTest, SceneAboveTheWholeBudgetIsDrawnButNeverKept)
{
    // 4,097 × 4,097 × 4 bytes is just above 64 MiB.
    UsePicture(4097, 4097);
    const std::string path = folder.Write("label.ov", SampleLabel());
    for (int i = 0; i < 2; ++i) {
        const HomePreviewResult result = Preview(path);
        EXPECT_FALSE(result.Failure);
        EXPECT_FALSE(result.Png.empty());
    }
    // The second round found nothing kept and had to build again. The picture is still delivered
    // each time, so the budget limits what is kept and not what is drawn.
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(cache.Count(), 0u);
    EXPECT_EQ(LiveScenes(), 0);
}

TEST_F(HomeSceneCacheTest, BudgetEvictsUntilTheNewSceneFits)
{
    // 2,900 × 2,900 × 4 bytes: two take more than 64 MiB.
    UsePicture(2900, 2900);
    const std::string first = folder.Write("first.ov", SampleLabel());
    const std::string second = folder.Write("second.ov", SampleLabel());
    Preview(first);
    Preview(second);
    // One scene takes 33,640,000 bytes and two take 67,280,000, more than the 67,108,864 allowed.
    // The older one has to go, although two entries are far below the limit of twelve.
    EXPECT_FALSE(cache.Holds(first));
    EXPECT_TRUE(cache.Holds(second));
    EXPECT_EQ(cache.TotalBytes(), std::int64_t{2900} * 2900 * 4);
    EXPECT_EQ(LiveScenes(), 1);
}

TEST_F(HomeSceneCacheTest, PruningAndDisposalReleaseEverySceneOnce)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 4; ++i) {
        paths.push_back(folder.Write("label-" + std::to_string(i) + ".ov", SampleLabel()));
        Preview(paths.back());
    }
    ASSERT_EQ(LiveScenes(), 4);
    // Keeps the named paths and drops the rest. A path that was never read is simply ignored and
    // gains no entry.
    cache.RetainPaths({paths[1], paths[3], folder.Path("never-read.ov")});
    EXPECT_EQ(LiveScenes(), 2);
    EXPECT_EQ(cache.Count(), 2u);
    cache.Dispose();
    EXPECT_EQ(LiveScenes(), 0);
    EXPECT_EQ(cache.TotalBytes(), 0);
    // A second disposal, and the cache's own end, release nothing more.
    cache.Dispose();
    // Exactly the fixture's own reference is left. A scene released twice would bring the count
    // below 1, and a forgotten one would leave it above.
    EXPECT_EQ(picture->References(), 1);
}

TEST_F(HomeSceneCacheTest, TwoResultsOfTheSameContentsKeepOneScene)
{
    const std::string path = folder.Write("label.ov", SampleLabel());
    // Both requested before either was settled, as a thumbnail and the large preview can be.
    HomePreviewResult thumbnail = HomePreviewBuild::Make({path, HomePreviewSize::Thumbnail, cache.Lookup(path)}, shaper, build);
    // This lookup comes before the first Settle, so it finds nothing either and a second scene is
    // built. Settling both must release one of the two, or its reference would stay behind.
    HomePreviewResult large = HomePreviewBuild::Make({path, HomePreviewSize::Large, cache.Lookup(path)}, shaper, build);
    cache.Settle(thumbnail);
    cache.Settle(large);
    EXPECT_EQ(cache.Count(), 1u);
    EXPECT_EQ(LiveScenes(), 1);
}

using HomePreviewBuildTest = HomePreviewFilesTest;

TEST_F(HomePreviewBuildTest, TheSampleLabelAsTheEditorBuildsIt)
{
    Tamsel::TextShaper shaper;
    const std::string path = folder.Write("label.ov", SampleLabel());
    // No kept entry is passed and the program's own scene builder is used, so this covers the real
    // build that the cache tests replace with a picture.
    HomePreviewResult result
        = HomePreviewBuild::Make({path, HomePreviewSize::Thumbnail, std::nullopt}, shaper, &HomePreviewBuild::PreviewScene);
    ASSERT_FALSE(result.Failure) << FailureText(result);
    // The result is not settled here, so it still holds the scene it built, and the size estimate
    // below can be taken from it.
    ASSERT_TRUE(result.Built);
    // 58 × 40 mm at one pixel a point, rounded up.
    EXPECT_EQ(PngSize(result.Png), std::make_pair(165u, 114u));
    EXPECT_NEAR(result.WidthMm, 58, 1e-9);
    EXPECT_GT(HomeSceneCache::EstimateBytes(*result.Built), 0);
}

using HomePreviewWorkerTest = HomePreviewFilesTest;

TEST_F(HomePreviewWorkerTest, BuildsOffTheOwnersThreadAndHandsTheResultBack)
{
    const std::string path = folder.Write("label.ov", SampleLabel());
    // Declared outside the block, so it outlives the worker whose callback writes to it.
    std::promise<std::pair<HomePreviewResult, std::thread::id>> delivered;
    {
        Tamsel::HomePreviewWorker worker([&delivered](HomePreviewResult result) {
            delivered.set_value({std::move(result), std::this_thread::get_id()});
        });
        worker.Post({path, HomePreviewSize::Large, std::nullopt});
        auto [result, thread] = delivered.get_future().get();
        // The callback notes the thread it runs on, which shows that delivery happens on the
        // worker's side. An owner that needs the result on its own thread has to pass it on, as
        // the promise does here.
        EXPECT_NE(thread, std::this_thread::get_id());
        ASSERT_FALSE(result.Failure) << FailureText(result);
        EXPECT_NEAR(PngSize(result.Png).first, 1600, 1);
        HomeSceneCache cache;
        // The result arrives with its scene still in it, ready to be settled by the receiving
        // thread.
        cache.Settle(result);
        EXPECT_TRUE(cache.Holds(path));
    }
}

TEST_F(HomePreviewWorkerTest, DroppedRequestsAreNeverBuiltNorDelivered)
{
    const std::string path = folder.Write("label.ov", SampleLabel());
    const std::string later = folder.Write("later.ov", SampleLabelWidth(70));
    std::promise<void> entered;
    std::promise<void> release;
    // A shared future can be copied into the build function, which a plain future would not allow.
    std::shared_future<void> released = release.get_future().share();
    // Room for exactly two deliveries. A third would make at() throw, so the dropped request
    // cannot be delivered unnoticed.
    std::vector<std::promise<HomePreviewResult>> deliveries(2);
    int delivered = 0;
    // The first build waits until the test has dropped what was posted after it.
    Tamsel::HomePreviewWorker worker(
        [&deliveries, &delivered](HomePreviewResult result) { deliveries.at(delivered++).set_value(std::move(result)); },
        [&entered, released, first = true](const Orvane::Core::DocumentFields::DocumentPtr& document,
            Tamsel::TextShaper& shaper) mutable {
            // True for the first build only; the later ones must not wait or touch the promise,
            // which can be set just once.
            if (std::exchange(first, false)) {
                entered.set_value();
                released.wait();
            }
            return HomePreviewBuild::PreviewScene(document, shaper);
        });
    worker.Post({path, HomePreviewSize::Thumbnail, std::nullopt});
    // Waits until the first request is being built. Dropping any earlier could remove that request
    // itself, and its delivery would never come.
    entered.get_future().wait();
    worker.Post({folder.Write("dropped.ov", SampleLabelWidth(90)), HomePreviewSize::Thumbnail, std::nullopt});
    worker.DropPending();
    // Posted after the drop, so it must still be built: DropPending clears what is waiting and
    // does not stop the worker.
    worker.Post({later, HomePreviewSize::Thumbnail, std::nullopt});
    release.set_value();
    EXPECT_EQ(deliveries[0].get_future().get().Path, path);
    const HomePreviewResult last = deliveries[1].get_future().get();
    // The second delivery is the later file and not the dropped one, and its width of 70 mm
    // instead of 90 confirms whose contents were drawn.
    EXPECT_EQ(last.Path, later);
    EXPECT_NEAR(last.WidthMm, 70, 1e-9);
}

}
