// The raster asset's reference count, also on two threads at once, and its mirrored and inverted copies.
#include "core/json/ValueRules.h"
#include "core/services/ObjectDisposedError.h"
#include "rendering/scene/model/OperationBudget.h"
#include "rendering/scene/pictures/RasterAsset.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using namespace Tamsel;
using Orvane::Rendering::RasterImage;
using Orvane::Rendering::Geometry::RectF;

// 3 × 2 premultiplied pixels: distinct colours, one half-transparent, one fully transparent.
std::shared_ptr<RasterAsset> Sample()
{
    // The hash and both rectangles are handed in, not measured from the pixels. The visible
    // rectangle is deliberately off-centre, 0.5 to 1.5 in a width of 3, so that mirroring has to
    // move it.
    RasterImage image(3, 2);
    const std::uint32_t pixels[] = {0xff102030, 0x80402010, 0x00000000, 0xffffffff, 0xff000000, 0x40102030};
    std::copy(std::begin(pixels), std::end(pixels), image.Pixels().begin());
    return RasterAsset::Create(std::move(image), "source", {0, 0, 3, 2}, {0.5f, 0.5f, 1.5f, 1.5f});
}

// Copies the pixels out, so that whole pictures can be compared by value.
std::vector<std::uint32_t> PixelsOf(const RasterAsset& asset)
{
    const auto pixels = asset.Image()->Pixels();
    return {pixels.begin(), pixels.end()};
}

TEST(RasterAsset, CountsReferencesAndFreesThePictureOnlyAtTheStepToZero)
{
    const auto asset = Sample();
    EXPECT_EQ(asset->References(), 1);
    EXPECT_EQ(asset->Width(), 3);
    EXPECT_EQ(asset->Height(), 2);
    // Four bytes a pixel: 3 × 2 × 4 = 24.
    EXPECT_EQ(asset->DecodedBytes(), 24);

    // Retain hands back the same asset, not a copy, and each Retain needs its own Dispose.
    EXPECT_EQ(asset->Retain(), asset);
    EXPECT_EQ(asset->References(), 2);
    // The count falls from 2 to 1 and the picture stays; the next disposal reaches 0 and frees it.
    asset->Dispose();
    ASSERT_NE(asset->Image(), nullptr);
    asset->Dispose();
    EXPECT_EQ(asset->References(), 0);
    EXPECT_EQ(asset->Image(), nullptr);

    // Further disposals only lower the count; retaining is refused and changes nothing.
    asset->Dispose();
    EXPECT_EQ(asset->References(), -1);
    try {
        asset->Retain();
        ADD_FAILURE() << "retained a freed asset";
    } catch (const ObjectDisposedError& error) {
        EXPECT_EQ(error.ObjectName(), "RasterAsset");
    }
    EXPECT_EQ(asset->References(), -1);
    // What is known about the picture stays readable.
    EXPECT_EQ(asset->Hash(), "source");
    EXPECT_EQ(asset->Width(), 3);
}

// A batch's worker retains an asset for its next scene while the writer disposes the last one.
TEST(RasterAsset, RetainsAndDisposalsOnTwoThreadsAtOnceLoseNoCount)
{
    const auto asset = Sample();
    const auto churn = [&] {
        // Each round is balanced, and the reference from Sample is held throughout, so the count
        // never reaches 0 and the picture must survive. A lost update would leave a count other
        // than 1.
        for (int i = 0; i < 200'000; ++i) {
            asset->Retain();
            asset->Dispose();
        }
    };
    std::thread worker(churn);
    churn();
    // Joining first makes sure that the worker's last step is done before the count is read.
    worker.join();
    EXPECT_EQ(asset->References(), 1);
    EXPECT_NE(asset->Image(), nullptr);
}

TEST(RasterAsset, MirroringTwiceGivesThePixelsBackUnderNewHashes)
{
    const auto asset = Sample();
    OperationBudget budget;
    const auto mirrored = asset->Transform(true, false, budget);
    // Charges eight bytes a pixel, 6 × 8 = 48, twice the size of the new picture.
    EXPECT_EQ(budget.Accounting().Reserved(), 48);
    EXPECT_EQ(mirrored->References(), 1);
    EXPECT_EQ(asset->References(), 1);
    // Each row is reversed on its own; the rows keep their order.
    EXPECT_EQ(PixelsOf(*mirrored),
        (std::vector<std::uint32_t>{0x00000000, 0x80402010, 0xff102030, 0x40102030, 0xff000000, 0xffffffff}));
    EXPECT_EQ(mirrored->InkRect(), (RectF{0, 0, 3, 2}));
    // Left and right swap around the width: 3 − 1.5 = 1.5 and 3 − 0.5 = 2.5. The vertical extent
    // stays.
    EXPECT_EQ(mirrored->VisibleRect(), (RectF{1.5f, 0.5f, 2.5f, 1.5f}));
    // The new hash is taken over the old hash followed by the two flags as words, mirroring first
    // and inverting second.
    EXPECT_EQ(mirrored->Hash(), Orvane::Core::ValueRules::Hash(std::string_view("sourceTrueFalse")));

    const auto back = mirrored->Transform(true, false, budget);
    EXPECT_EQ(PixelsOf(*back), PixelsOf(*asset));
    EXPECT_EQ(back->VisibleRect(), asset->VisibleRect());
    // Hashes record the chain of transforms, not the pixels, so the way back does not restore the
    // first hash.
    EXPECT_NE(back->Hash(), asset->Hash());
    EXPECT_NE(back->Hash(), mirrored->Hash());
}

TEST(RasterAsset, InvertingReplacesColourByItsComplementAndKeepsAlpha)
{
    const auto asset = Sample();
    OperationBudget budget;
    // For 0x80402010 the channels become 0x80 − 0x40 = 0x40, 0x60 and 0x70. A fully transparent
    // pixel stays zero.
    const auto inverted = asset->Transform(false, true, budget);
    // Premultiplied: the complement of colour c under alpha a is a − c.
    EXPECT_EQ(PixelsOf(*inverted),
        (std::vector<std::uint32_t>{0xffefdfcf, 0x80406070, 0x00000000, 0xff000000, 0xffffffff, 0x40302010}));
    EXPECT_EQ(inverted->InkRect(), asset->InkRect());
    EXPECT_EQ(inverted->VisibleRect(), asset->VisibleRect());
    EXPECT_EQ(inverted->Hash(), Orvane::Core::ValueRules::Hash(std::string_view("sourceFalseTrue")));
    EXPECT_EQ(asset->Transform(true, true, budget)->Hash(),
        Orvane::Core::ValueRules::Hash(std::string_view("sourceTrueTrue")));
}

TEST(RasterAsset, TransformChargesBeforeItAllocatesAndNeedsAPicture)
{
    const auto asset = Sample();
    OperationBudget budget;
    // Leaves 47 bytes, one short of the 48 needed. The charge applies even with both flags off.
    budget.Reserve(Orvane::Core::OperationAccounting::Cap - 47);
    try {
        asset->Transform(false, false, budget);
        ADD_FAILURE() << "transformed over the cap";
    } catch (const TamselError& error) {
        EXPECT_EQ(error.Code(), "OPERATION_STAGING_CAP");
    }
    asset->Dispose();
    // A fresh budget rules out the cap, so the error can only come from the freed picture.
    OperationBudget fresh;
    EXPECT_THROW(asset->Transform(true, false, fresh), ObjectDisposedError);
}

}
