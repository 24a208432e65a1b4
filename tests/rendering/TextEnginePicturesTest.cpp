// The engine's decoded pictures, kept in its session's cache bounded by bytes.
#include "FontTestSupport.h"
#include "RasterAssetTestPictures.h"

#include "core/services/TamselError.h"
#include "rendering/scene/pictures/RasterAsset.h"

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
    std::unique_ptr<Orvane::Rendering::RenderingSession> session = MakeSession(std::make_shared<const FakeFontSource>());
    TextEngine* engine = &session->Engine();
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

// The bound is the pixels' bytes, not a count of pictures.
TEST_F(TextEnginePictures, KeepsAnyNumberOfPicturesWithinItsBytes)
{
    for (int i = 0; i < 17; ++i) {
        Raster(PictureElement(i));
    }
    EXPECT_EQ(engine->PictureCount(), 17u);
}

TEST_F(TextEnginePictures, KeepsAtMost32MiBOfDecodedPixelsAndEvictsTheLeastRecentlyAsked)
{
    // 2048 × 2048 × 4 bytes = 16 MiB each; a fresh budget per picture, as each decode charges 48 MiB.
    const auto large = [this](int index) {
        Tamsel::OperationBudget own;
        held.push_back(engine->Raster(PictureElement(index, 2048), own));
        return held.back();
    };
    const auto first = large(0);
    const auto second = large(1);
    // Two pictures fill the bound exactly; asking again makes the first the newest.
    EXPECT_EQ(engine->PictureCount(), 2u);
    EXPECT_EQ(large(0), first);
    const auto third = large(2);
    EXPECT_EQ(engine->PictureCount(), 2u);
    EXPECT_EQ(second->References(), 1);
    EXPECT_EQ(first->References(), 3);
    EXPECT_EQ(third->References(), 2);
    // The evicted picture is decoded anew.
    EXPECT_NE(large(1), second);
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
