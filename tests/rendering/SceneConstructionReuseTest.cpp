// Scenes of edited documents that copy their unchanged elements from the scene of the document
// before: the same scene as a build from nothing, and nothing copied from a scene of another document.
#include "SceneConstructionTestSupport.h"

#include "RasterAssetTestPictures.h"

#include "rendering/scene/model/RasterBudget.h"
#include "rendering/session/DocumentChange.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

using namespace ConstructionTests;
using Orvane::Rendering::DocumentChange;
using DocumentPtr = std::shared_ptr<const Json>;

std::int64_t BytesCharged(const ChargeLog& log)
{
    return std::accumulate(log.charges.begin(), log.charges.end(), std::int64_t{0}, [](std::int64_t sum, std::int64_t c) {
        return sum + (c >= 0 ? c : Tamsel::ReplayPathBytes(static_cast<std::int32_t>(~c)));
    });
}

// Everything a scene shows, compared list by list so that a failure names the list.
void ExpectSameScene(const Tamsel::Scene& made, const Tamsel::Scene& afresh)
{
    EXPECT_EQ(*made.Order(), *afresh.Order());
    EXPECT_EQ(*made.Paths(), *afresh.Paths());
    EXPECT_EQ(*made.Glyphs(), *afresh.Glyphs());
    EXPECT_EQ(*made.Codes(), *afresh.Codes());
    ASSERT_EQ(made.Images().size(), afresh.Images().size());
    for (std::size_t i = 0; i < made.Images().size(); ++i) {
        // A transformed picture is made again by every build: the same pixels in another asset.
        Tamsel::SceneImage image = made.Images()[i];
        image.Asset = afresh.Images()[i].Asset;
        EXPECT_EQ(image, afresh.Images()[i]);
        EXPECT_EQ(made.Images()[i].Asset->Hash(), afresh.Images()[i].Asset->Hash());
    }
    EXPECT_EQ(*made.InkBoxes(), *afresh.InkBoxes());
    EXPECT_EQ(made.Digest(), afresh.Digest());
}

class SceneConstructionReuseTest : public ConstructionTest {
protected:
    // Without a trace, as the editor builds.
    std::unique_ptr<Tamsel::Scene> Shared(const DocumentPtr& document, const DocumentChange* change, ChargeLog& budget)
    {
        auto result = SceneConstruction::Build(document, *session, [] { return std::make_unique<ChargeLog>(); },
                                               [] { return std::make_unique<ChargeLog>(); }, metrics, {}, &budget,
                                               change);
        EXPECT_TRUE(result.SkippedBarcodes.empty()) << result.SkippedBarcodes.front().Error.Code();
        return std::move(result.Scene);
    }

    Json Label() const
    {
        const std::string png = RasterAssetTestPictures::Base64(RasterAssetTestPictures::SolidPng(4, 2, {200, 30, 30, 255}));
        return With(Document(80, 50), {TextElement(1, "Сыр", 2, 2, 20, 6), BarcodeElement(2, "ean13", "4600000000015", 2, 10, 30, 15),
                                       BarcodeElement(3, "qr", "https://example.com/p/3", 40, 10, 12, 12),
                                       Element(4, "rectangle", 40, 30, 10, 5), PictureElement(5, png, 60, 2, 8, 4),
                                       TextElement(6, "Молоко", 2, 30, 25, 6)});
    }
};

// A change of a few elements in place, as a drag's previews and the inspector make them.
TEST_F(SceneConstructionReuseTest, AChangedDocumentBuildsTheSceneABuildFromNothingWould)
{
    struct Row {
        const char* name;
        std::size_t position;
        std::function<void(Json&)> edit;
    };
    const std::vector<Row> rows{
        {"text moved", 0, [](Json& e) { e["xMM"] = 7.5; }},
        {"text rewritten", 5, [](Json& e) { e["text"] = "Кефир"; }},
        {"ean13 moved", 1, [](Json& e) { e["yMM"] = 20.25; }},
        {"qr resized", 2, [](Json& e) { e["widthMM"] = 15; e["heightMM"] = 15; }},
        {"rectangle hidden", 3, [](Json& e) { e["hidden"] = true; }},
        {"rectangle turned", 3, [](Json& e) { e["rotation"] = 30; }},
        // Built afresh: the copy would keep the picture's count and the drawing order.
        {"picture moved", 4, [](Json& e) { e["xMM"] = 50; }},
        {"text made a rectangle", 0, [](Json& e) { e["kind"] = "rectangle"; }},
    };
    const auto base = std::make_shared<const Json>(Label());
    // Built twice: a picture decoded by the first build costs more than one the session holds.
    ChargeLog coldBudget;
    Shared(base, nullptr, coldBudget);
    ChargeLog baseBudget;
    const auto baseScene = Shared(base, nullptr, baseBudget);
    ASSERT_TRUE(baseScene->Spans());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto edited = std::make_shared<Json>(*base);
        row.edit((*edited)["elements"][row.position]);
        const DocumentChange change{base, {row.position}, true, baseScene.get()};
        ChargeLog made;
        const auto scene = Shared(edited, &change, made);
        ChargeLog fresh;
        const auto afresh = Shared(std::make_shared<const Json>(*edited), nullptr, fresh);
        ExpectSameScene(*scene, *afresh);
        EXPECT_EQ(BytesCharged(made), BytesCharged(fresh));
    }
}

// The base scene answers only for the document it was built from: a later edit of another element
// behind it (here the text's new words) shows, never the copy of what the scene holds for it.
TEST_F(SceneConstructionReuseTest, AScenePassedAsTheBaseOfAnotherDocumentLendsNothing)
{
    const auto first = std::make_shared<const Json>(Label());
    ChargeLog budget;
    const auto firstScene = Shared(first, nullptr, budget);
    auto later = std::make_shared<Json>(*first);
    (*later)["elements"][5]["text"] = "Сметана";
    (*later)["elements"][3]["hidden"] = true;
    const DocumentPtr laterShared = later;

    // Equal to the first document but another object: the spans do not answer for it either.
    const auto copy = std::make_shared<const Json>(*first);
    for (const DocumentPtr& base : {laterShared, copy}) {
        auto moved = std::make_shared<Json>(*base);
        (*moved)["elements"][0]["xMM"] = 9;
        const DocumentChange change{base, {0}, true, firstScene.get()};
        ChargeLog made;
        const auto scene = Shared(moved, &change, made);
        ChargeLog fresh;
        ExpectSameScene(*scene, *Shared(std::make_shared<const Json>(*moved), nullptr, fresh));
    }
}

// A barcode the base scene left out cannot be copied with its failure: it is built and listed
// again, while the other unchanged elements are still copied (the scene shares the base's order).
TEST_F(SceneConstructionReuseTest, ABarcodeTheBaseLeftOutIsBuiltAgainAndTheRestCopied)
{
    const auto build = [&](const DocumentPtr& document, const DocumentChange* change) {
        ChargeLog budget;
        return SceneConstruction::Build(document, *session, [] { return std::make_unique<ChargeLog>(); },
                                        [] { return std::make_unique<ChargeLog>(); }, metrics, {}, &budget, change);
    };
    Json label = Label();
    label["elements"].push_back(BarcodeElement(7, "ean13", "12", 40, 38, 30, 10));
    const auto base = std::make_shared<const Json>(std::move(label));
    const SceneConstruction::Result before = build(base, nullptr);
    ASSERT_EQ(before.SkippedBarcodes.size(), 1U);
    auto edited = std::make_shared<Json>(*base);
    (*edited)["elements"][5]["text"] = "Кефир";
    const DocumentChange change{base, {5}, true, before.Scene.get()};
    const SceneConstruction::Result made = build(edited, &change);
    const SceneConstruction::Result afresh = build(std::make_shared<const Json>(*edited), nullptr);
    ExpectSameScene(*made.Scene, *afresh.Scene);
    ASSERT_EQ(made.SkippedBarcodes.size(), 1U);
    EXPECT_EQ(made.SkippedBarcodes.front().ElementId, before.SkippedBarcodes.front().ElementId);
    EXPECT_EQ(made.SkippedBarcodes.front().Error.Code(), afresh.SkippedBarcodes.front().Error.Code());
    EXPECT_EQ(made.Scene->Order(), before.Scene->Order());
}

// Mirrored and inverted scenes hold transformed records, which no element builds: never copied.
TEST_F(SceneConstructionReuseTest, OutputTransformsBuildEveryElement)
{
    for (const char* transform : {"mirrorsOutput", "invertsOutput"}) {
        SCOPED_TRACE(transform);
        Json label = Label();
        label[transform] = true;
        const auto base = std::make_shared<const Json>(label);
        ChargeLog budget;
        const auto baseScene = Shared(base, nullptr, budget);
        EXPECT_FALSE(baseScene->Spans());
        auto moved = std::make_shared<Json>(*base);
        (*moved)["elements"][0]["xMM"] = 9;
        const DocumentChange change{base, {0}, true, baseScene.get()};
        ChargeLog made;
        const auto scene = Shared(moved, &change, made);
        ChargeLog fresh;
        ExpectSameScene(*scene, *Shared(std::make_shared<const Json>(*moved), nullptr, fresh));
    }
}

}
