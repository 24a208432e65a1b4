// The engine's bounded cache of decoded pictures.
#include "FontTestSupport.h"
#include "RasterAssetTestPictures.h"

#include "core/TamselError.h"
#include "rendering/scene/RasterAsset.h"

namespace {

using namespace FontTests;
using Orvane::Core::Json;
using Orvane::Rendering::TextEngine;
namespace Pictures = RasterAssetTestPictures;

// A distinct picture per number: the colour tells them apart.
Json PictureElement(int number, int side = 4)
{
    const auto colour = static_cast<unsigned char>(number);
    return Pictures::Element(Pictures::SolidPng(side, side, {colour, 0, 0, 255}), "image/png");
}

class TextEnginePictures : public ::testing::Test {
protected:
    std::unique_ptr<TextEngine> engine = MakeEngine(std::make_shared<const FakeFontSource>());
    Tamsel::OperationBudget budget;
    std::vector<std::shared_ptr<Tamsel::RasterAsset>> held;

    std::shared_ptr<Tamsel::RasterAsset> Raster(const Json& element)
    {
        held.push_back(engine->Raster(element, budget));
        return held.back();
    }

    void TearDown() override
    {
        for (const auto& asset : held) {
            asset->Dispose();
        }
    }
};

TEST_F(TextEnginePictures, DecodesTheSamePictureOnceAndHandsOutAReferencePerCall)
{
    const auto element = PictureElement(1);
    const auto first = Raster(element);
    const auto charged = budget.Accounting().Reserved();
    EXPECT_GT(charged, 0);
    const auto second = Raster(element);
    EXPECT_EQ(second, first);
    EXPECT_EQ(budget.Accounting().Reserved(), charged);
    // The cache's reference and one for each caller.
    EXPECT_EQ(first->References(), 3);
    EXPECT_EQ(engine->PictureCount(), 1u);
}

TEST_F(TextEnginePictures, KeepsSixteenPicturesAndEvictsTheLeastRecentlyAsked)
{
    std::vector<Json> elements;
    for (int i = 0; i < 17; ++i) {
        elements.push_back(PictureElement(i));
    }
    std::vector<std::shared_ptr<Tamsel::RasterAsset>> assets;
    for (int i = 0; i < 16; ++i) {
        assets.push_back(Raster(elements[i]));
    }
    EXPECT_EQ(engine->PictureCount(), 16u);
    // Asking again makes the first picture the newest, so the second is the oldest.
    Raster(elements[0]);
    assets[1]->Dispose();
    held.erase(held.begin() + 1);
    Raster(elements[16]);
    EXPECT_EQ(engine->PictureCount(), 16u);
    EXPECT_EQ(assets[1]->References(), 0);
    EXPECT_EQ(assets[1]->Image(), nullptr);
    EXPECT_EQ(assets[0]->References(), 3);
    EXPECT_EQ(Raster(elements[0]), assets[0]);
    // The evicted picture is decoded anew.
    EXPECT_NE(Raster(elements[1]), assets[1]);
}

TEST_F(TextEnginePictures, KeepsAtMost32MiBOfDecodedPixels)
{
    // 2048 × 2048 × 4 bytes = 16 MiB each; a fresh budget per picture, as each decode charges 48 MiB.
    std::vector<std::shared_ptr<Tamsel::RasterAsset>> assets;
    for (int i = 0; i < 3; ++i) {
        Tamsel::OperationBudget own;
        assets.push_back(engine->Raster(PictureElement(i, 2048), own));
        held.push_back(assets.back());
        EXPECT_EQ(engine->PictureCount(), i < 2 ? i + 1u : 2u);
    }
    // Two pictures fill the bound exactly; the third evicts the oldest.
    EXPECT_EQ(assets[0]->References(), 1);
    EXPECT_EQ(assets[1]->References(), 2);
    EXPECT_EQ(assets[2]->References(), 2);
}

TEST_F(TextEnginePictures, LeavesTheCacheAloneWhenAPictureFails)
{
    Raster(PictureElement(1));
    auto notAPicture = PictureElement(2);
    notAPicture["imageMime"] = "image/jpeg";
    EXPECT_THROW(engine->Raster(notAPicture, budget), Tamsel::TamselError);
    Tamsel::OperationBudget nearlySpent;
    nearlySpent.Reserve(Orvane::Core::OperationAccounting::Cap - 100);
    try {
        engine->Raster(PictureElement(3), nearlySpent);
        ADD_FAILURE() << "no failure";
    } catch (const Tamsel::TamselError& error) {
        EXPECT_EQ(error.Code(), "OPERATION_STAGING_CAP");
    }
    EXPECT_EQ(engine->PictureCount(), 1u);
}

TEST_F(TextEnginePictures, DisposeDropsTheCachesReferences)
{
    const auto asset = Raster(PictureElement(1));
    EXPECT_EQ(asset->References(), 2);
    engine->Dispose();
    EXPECT_EQ(asset->References(), 1);
    EXPECT_NE(asset->Image(), nullptr);
    EXPECT_THROW(engine->Raster(PictureElement(1), budget), Tamsel::InvalidOperationError);
}

}
