// Print plans of generated labels over a fake scene function: pages per copy, source indices, sizes,
// the quantity and size limits, cancellation, turns of the UI loop and failing scenes.
#include "appcore/plans/PrintSourcePlan.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "rendering/pdf/CancelledError.h"
#include "rendering/scene/pictures/RasterAsset.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

namespace {

using Tamsel::PreparedSourcePrint;
using Tamsel::PrintPagePlan;
using Tamsel::PrintSourcePlan;
using Tamsel::Scene;
using testing::ElementsAre;

// Runs PrintSourcePlan::Build over small JSON documents and checks the page list, the source index
// list and the failures it gives. Label and Labels make the sources, and the local Build wrapper
// passes them on together with the function of a FakeScenes object. That object logs the digest of
// each scene it is asked for and counts the scenes still alive, so a test can check what was built
// and when, as well as the result. It must outlive the call, because the function it hands out
// points back to it.
const std::string QuantityMessage = "Количество источника должно быть 1–999999";
const std::string SizeMessage = "План печати слишком большой; выберите меньшую группу строк или копий";

// Each source document is a JSON object with the scene's "digest", "width" and "height" in points.
PrintSourcePlan::Source Label(const std::string& digest, std::int32_t copies, double widthPt = 100,
    double heightPt = 50)
{
    // The digest serves twice, as the scene's digest inside the document and as the source's Tag,
    // so one short name identifies a source in pages and logs alike.
    auto document = std::make_shared<const Orvane::Core::Json>(
        Orvane::Core::Json{{"digest", digest}, {"width", widthPt}, {"height", heightPt}});
    return {.Document = document, .Tag = digest, .Copies = copies};
}

// Digests run s0, s1, s2 and so on in list order, which lets a test name a source by its position.
std::vector<PrintSourcePlan::Source> Labels(std::size_t count, std::int32_t copies = 1)
{
    std::vector<PrintSourcePlan::Source> sources;
    for (std::size_t i = 0; i < count; ++i) {
        sources.push_back(Label("s" + std::to_string(i), copies));
    }
    return sources;
}

// Every scene it makes holds one reference on `picture`, so the count tells how many are alive.
class FakeScenes {
public:
    std::unique_ptr<Scene> operator()(const PrintSourcePlan::DocumentPtr& document)
    {
        // Taken before the new scene retains the picture, so the number covers only scenes left
        // over from earlier calls. The 1 subtracted is the fake's own reference.
        aliveAtEachBuild.push_back(picture->References() - 1);
        // Logged before the failure check below, so a source whose scene fails still shows up in
        // the list.
        built.push_back((*document)["digest"].get<std::string>());
        if (built.back() == failOn) {
            throw Tamsel::TamselError("BARCODE_ENCODING", "Штрихкод не кодируется");
        }
        Scene::Content content;
        content.Digest = built.back();
        content.WidthPt = (*document)["width"].get<double>();
        content.HeightPt = (*document)["height"].get<double>();
        Tamsel::SceneImage image;
        image.ElementId = "picture";
        // This reference is what makes the scene countable: without it Alive would stay at 0 even
        // if scenes were kept.
        image.Asset = picture->Retain();
        content.Images.push_back(std::move(image));
        return std::make_unique<Scene>(std::move(content));
    }

    PrintSourcePlan::SceneFunction Function()
    {
        // The lambda captures the object by pointer, so the log is written here. Passing the
        // object itself could leave the records in a copy.
        return [this](const PrintSourcePlan::DocumentPtr& document) { return (*this)(document); };
    }

    int Alive() const { return picture->References() - 1; }

    std::shared_ptr<Tamsel::RasterAsset> picture =
        Tamsel::RasterAsset::Create(Orvane::Rendering::RasterImage(1, 1), "picture", {}, {});
    std::vector<std::string> built;
    std::vector<int> aliveAtEachBuild;
    std::string failOn;
};

// Left at its default, the stop token has no stop state and never reports a request, so only the
// cancellation test has to pass one.
PreparedSourcePrint Build(const std::vector<PrintSourcePlan::Source>& sources, FakeScenes& scenes,
    const PrintSourcePlan::UiTurn& yieldToUi = {}, std::stop_token cancellation = {})
{
    return PrintSourcePlan::Build(sources, scenes.Function(), yieldToUi, cancellation);
}

// Only the named failure type is caught. Another exception leaves the function and fails the test
// through GoogleTest, so the type is checked as well as the exact message.
template <typename Failure>
void ExpectFailure(const std::vector<PrintSourcePlan::Source>& sources, FakeScenes& scenes,
    const std::string& message)
{
    try {
        Build(sources, scenes);
        ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.what(), message);
    }
}

TEST(PrintSourcePlanTest, EveryCopyIsAPageOfItsSourceInSourceOrder)
{
    FakeScenes scenes;
    // Scenes are sized in points and pages in millimetres, at 25.4 mm to 72 points: 164.409… / 72
    // * 25.4 = 58 and 85.039… / 72 * 25.4 = 30. The second label comes to 100 x 50 in the same
    // way.
    const PreparedSourcePrint prepared = Build({Label("A", 3, 164.40944881889763, 85.03937007874016),
        Label("B", 2, 283.46456692913387, 141.73228346456693)}, scenes);

    const PrintPagePlan a{58, 30, "A", 1};
    const PrintPagePlan b{100, 50, "B", 1};
    const auto& pages = *prepared.Plan.Pages;
    // Stops the test on a wrong count, since the loop below picks its expected page by position.
    ASSERT_EQ(pages.size(), 5u);
    for (std::size_t n = 0; n < pages.size(); ++n) {
        SCOPED_TRACE(n);
        // Three copies of A fill pages 0 to 2 and two copies of B fill pages 3 and 4.
        const PrintPagePlan& expected = n < 3 ? a : b;
        EXPECT_EQ(pages[n].SceneDigest, expected.SceneDigest);
        EXPECT_DOUBLE_EQ(pages[n].WidthMM, expected.WidthMM);
        EXPECT_DOUBLE_EQ(pages[n].HeightMM, expected.HeightMM);
        // Copies are spread out as separate pages, so the count on a page stays 1 even for the
        // source with three.
        EXPECT_EQ(pages[n].Copies, 1);
    }
    EXPECT_THAT(*prepared.SourceIndices, ElementsAre(0, 0, 0, 1, 1));
    EXPECT_EQ(prepared.Plan.Scale, "100%");
    EXPECT_EQ(prepared.Plan.MarginMM, 0);
    EXPECT_EQ(prepared.Plan.Purpose, "data-label");
    EXPECT_THAT(scenes.built, ElementsAre("A", "B")) << "one scene per source, whatever its copies";
}

TEST(PrintSourcePlanTest, EachSceneIsDisposedBeforeTheNextIsBuilt)
{
    FakeScenes scenes;
    Build(Labels(5, 2), scenes);
    // Five entries for ten pages, as copies do not lead to further scenes. A zero at each build
    // means the scene before it was already destroyed.
    EXPECT_THAT(scenes.aliveAtEachBuild, ElementsAre(0, 0, 0, 0, 0));
    EXPECT_EQ(scenes.Alive(), 0);
}

TEST(PrintSourcePlanTest, PlansCompareTheirListsByIdentity)
{
    FakeScenes scenes;
    const PreparedSourcePrint first = Build({Label("A", 1)}, scenes);
    const PreparedSourcePrint second = Build({Label("A", 1)}, scenes);
    // The lists hold equal pages, yet the plans differ because each build makes its own lists. A
    // copied plan shares the lists of its original and therefore compares equal.
    EXPECT_EQ(*first.Plan.Pages, *second.Plan.Pages);
    EXPECT_NE(first, second);
    EXPECT_EQ(first, PreparedSourcePrint(first));
    // A plan made by hand starts with another purpose than the "data-label" that Build sets.
    EXPECT_EQ(Tamsel::SoftwarePrintPlan{}.Purpose, "ziver");
}

TEST(PrintSourcePlanTest, QuantityOutsideTheRangeFailsBeforeAnySceneIsBuilt)
{
    for (const std::int32_t copies : {0, -1, 1'000'000, std::numeric_limits<std::int32_t>::min()}) {
        SCOPED_TRACE(copies);
        FakeScenes scenes;
        // The bad quantity sits in the last source. A check made source by source during building
        // would already have logged A and B.
        ExpectFailure<Tamsel::InvalidDataError>({Label("A", 1), Label("B", 2), Label("C", copies)}, scenes,
            QuantityMessage);
        EXPECT_TRUE(scenes.built.empty());
    }
}

TEST(PrintSourcePlanTest, PlanSizeIsLimitedTo131072Pages)
{
    struct Case {
        std::vector<std::int32_t> copies;
        bool fits;
    };
    // The limit applies to the sum of copies and is inclusive: 100,000 + 31,072 = 131,072 fits,
    // and one more copy does not. 999,999 is a valid quantity for one source, so it fails with the
    // size message, and so does an empty list.
    const std::vector<Case> cases = {
        {{}, false},
        {{999'999}, false},
        {{131'072}, true},
        {{131'073}, false},
        {{100'000, 31'072}, true},
        {{100'000, 31'072, 1}, false},
    };
    for (std::size_t row = 0; row < cases.size(); ++row) {
        SCOPED_TRACE(row);
        std::vector<PrintSourcePlan::Source> sources;
        for (const std::int32_t copies : cases[row].copies) {
            sources.push_back(Label("s" + std::to_string(sources.size()), copies));
        }
        FakeScenes scenes;
        if (cases[row].fits) {
            const PreparedSourcePrint prepared = Build(sources, scenes);
            EXPECT_EQ(prepared.Plan.Pages->size(), 131'072u);
            EXPECT_EQ(prepared.SourceIndices->size(), 131'072u);
            // The last page belongs to the last source, so the two-source row ends with index 1.
            EXPECT_EQ(prepared.SourceIndices->back(), std::int32_t(sources.size() - 1));
        } else {
            ExpectFailure<Tamsel::InvalidDataError>(sources, scenes, SizeMessage);
            // The total is worked out over the whole list before the first scene, so an oversized
            // plan costs no scene building.
            EXPECT_TRUE(scenes.built.empty());
        }
    }
}

TEST(PrintSourcePlanTest, UiLoopRunsAfterEverySixteenthSource)
{
    FakeScenes scenes;
    std::vector<std::size_t> builtAtTurn;
    // Each turn notes how many scenes exist by then. With 40 sources the turns come after 16 and
    // 32, and the remaining 8 do not fill another group.
    Build(Labels(40), scenes, [&] { builtAtTurn.push_back(scenes.built.size()); });
    EXPECT_THAT(builtAtTurn, ElementsAre(16, 32)) << "after sources 15 and 31";
}

TEST(PrintSourcePlanTest, CancellationIsCheckedBeforeEachSource)
{
    FakeScenes scenes;
    std::stop_source stop;
    // Requested during the first turn of the UI loop: the next source is not built.
    EXPECT_THROW(Build(Labels(40), scenes, [&] { stop.request_stop(); }, stop.get_token()),
        Tamsel::CancelledError);
    // The stop is requested in the turn after the 16th source, and the check before the 17th
    // throws.
    EXPECT_EQ(scenes.built.size(), 16u);
    EXPECT_EQ(scenes.Alive(), 0);

    FakeScenes untouched;
    // The token is already stopped on entry, so even a single source is not built.
    EXPECT_THROW(Build(Labels(1), untouched, {}, stop.get_token()), Tamsel::CancelledError);
    EXPECT_TRUE(untouched.built.empty());
}

TEST(PrintSourcePlanTest, FailingSceneEndsTheBuildWithItsFailure)
{
    FakeScenes scenes;
    scenes.failOn = "s2";
    try {
        Build(Labels(4, 3), scenes);
        ADD_FAILURE() << "no failure";
    } catch (const Tamsel::TamselError& failure) {
        // The scene's own error reaches the caller with its code intact instead of being wrapped
        // in another.
        EXPECT_EQ(failure.Code(), "BARCODE_ENCODING");
    }
    // s2 is listed because the fake logs before it throws; s3 is absent because the build ended
    // there.
    EXPECT_THAT(scenes.built, ElementsAre("s0", "s1", "s2"));
    EXPECT_EQ(scenes.Alive(), 0);
}

TEST(PrintSourcePlanTest, MissingSceneIsAFaultOfTheSceneFunction)
{
    const std::vector<PrintSourcePlan::Source> sources = {Label("A", 1)};
    // A null scene is reported as an invalid operation, which sets it apart from the
    // InvalidDataError raised for bad quantities and sizes.
    EXPECT_THROW(PrintSourcePlan::Build(sources, [](const auto&) { return std::unique_ptr<Scene>(); }, {}, {}),
        Tamsel::InvalidOperationError);
}

}
