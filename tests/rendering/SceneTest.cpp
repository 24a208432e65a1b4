// The scene handle: shared content, one reference per picture per handle, disposal exactly once.
#include "core/services/ObjectDisposedError.h"
#include "rendering/scene/model/Scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Tamsel;

// Checks the reference counting behind scene handles. SmallAsset makes a picture that starts with
// one creation reference, ImageOf and Paths wrap pictures and paths into the forms a scene takes,
// and TwoPictureScene hands them to a new scene, which owns that first reference from then on.
// Retain adds one reference per picture, while Dispose or destruction gives one back, and at zero
// the asset drops its image. The tests keep their own shared_ptr to the assets, which References()
// does not count, so the counts stay readable after the release.
std::shared_ptr<RasterAsset> SmallAsset(const std::string& hash)
{
    return RasterAsset::Create(Orvane::Rendering::RasterImage(2, 2), hash, {}, {1, 1, 1, 1});
}

// Takes no reference on the asset, it only moves the pointer along. The asset may be null, which
// the last test uses to provoke the refusal.
SceneImage ImageOf(const std::string& id, std::shared_ptr<RasterAsset> asset)
{
    return SceneImage{id, std::move(asset), 1, 2, 30, 40, 0, false, std::nullopt, false};
}

// Allocates a new list on every call, so two calls with equal paths still give pointers that
// compare unequal.
ScenePathList Paths(std::vector<ScenePath> paths)
{
    return std::make_shared<const std::vector<ScenePath>>(std::move(paths));
}

// A label scene with two pictures; the scene takes over the creation reference of each asset.
std::unique_ptr<Scene> TwoPictureScene(const std::shared_ptr<RasterAsset>& first, const std::shared_ptr<RasterAsset>& second)
{
    Scene::Content content;
    content.Digest = "digest";
    content.InkBoxes = std::make_shared<const std::map<std::string, InkBox>>(
        std::map<std::string, InkBox>{{"p1", InkBox{1, 2, 3, 4}}});
    content.PaperSvg = "M0 0L100 0L100 50L0 50Z";
    content.WidthPt = 100;
    content.HeightPt = 50;
    content.Paths = Paths({ScenePath{"$paper", "paper", "M0 0L100 0L100 50L0 50Z", 0, "#ffffffff", false}});
    content.Images = {ImageOf("p1", first), ImageOf("p2", second)};
    // Order refers to paths and images by id. "$background-image" matches no path or image of this
    // content.
    content.Order = std::make_shared<const std::vector<std::string>>(
        std::vector<std::string>{"$paper", "$background-image", "p1", "p2"});
    // From here the scene owns the creation references, so a test must not dispose the assets
    // itself unless it means to upset the count.
    return std::make_unique<Scene>(std::move(content));
}

TEST(Scene, DisposeReleasesEachPictureOnceAndRetainAfterwardsFails)
{
    const auto first = SmallAsset("a");
    const auto second = SmallAsset("b");
    auto scene = TwoPictureScene(first, second);
    // One, not two: the scene took over the creation reference instead of adding its own.
    EXPECT_EQ(first->References(), 1);
    EXPECT_FALSE(scene->Disposed());

    scene->Dispose();
    EXPECT_TRUE(scene->Disposed());
    EXPECT_EQ(first->References(), 0);
    EXPECT_EQ(first->Image(), nullptr);
    EXPECT_EQ(second->Image(), nullptr);

    // A second Dispose must change nothing. Were it counted, the references would fall below zero
    // or another handle would lose its picture.
    scene->Dispose();
    EXPECT_EQ(first->References(), 0);
    EXPECT_EQ(second->References(), 0);

    try {
        // ADD_FAILURE only records the failure and goes on, so the checks after the try block run
        // either way.
        scene->Retain();
        ADD_FAILURE() << "retained a disposed scene";
    } catch (const ObjectDisposedError& error) {
        EXPECT_EQ(error.ObjectName(), "Scene");
    }
    EXPECT_EQ(first->References(), 0);
    // The content stays readable after disposal.
    EXPECT_EQ(scene->Digest(), "digest");
}

// The count goes 1, 2, 3 as the handles are made. Retaining from a retained handle works like
// retaining from the first one.
TEST(Scene, PicturesLiveUntilTheLastOfThreeHandlesIsDisposed)
{
    const auto first = SmallAsset("a");
    const auto second = SmallAsset("b");
    auto scene = TwoPictureScene(first, second);
    auto retained = scene->Retain();
    auto again = retained->Retain();
    EXPECT_EQ(first->References(), 3);
    EXPECT_EQ(second->References(), 3);

    // Disposal order does not matter; each handle counts once, however often it is disposed.
    retained->Dispose();
    // Ignored, so two disposed handles leave 3 - 2 = 1. If this call counted, the count would
    // reach 0 here and the third handle would be left without pictures.
    retained->Dispose();
    scene->Dispose();
    EXPECT_EQ(first->References(), 1);
    ASSERT_NE(first->Image(), nullptr);
    ASSERT_NE(second->Image(), nullptr);

    again->Dispose();
    EXPECT_EQ(first->References(), 0);
    EXPECT_EQ(first->Image(), nullptr);
    EXPECT_EQ(second->Image(), nullptr);
}

TEST(Scene, RetainSharesTheContentAndCanReplaceThePaths)
{
    const auto first = SmallAsset("a");
    const auto second = SmallAsset("b");
    auto scene = TwoPictureScene(first, second);

    auto same = scene->Retain();
    // These compare the shared pointers, not the elements: a retained handle must point at the
    // same lists, not at equal copies.
    EXPECT_EQ(same->Paths(), scene->Paths());
    EXPECT_EQ(same->Glyphs(), scene->Glyphs());
    EXPECT_EQ(same->Codes(), scene->Codes());
    EXPECT_EQ(same->Order(), scene->Order());
    EXPECT_EQ(same->InkBoxes(), scene->InkBoxes());
    EXPECT_EQ(same->PaperSvg(), scene->PaperSvg());
    EXPECT_EQ(same->WidthPt(), 100);
    EXPECT_EQ(same->HeightPt(), 50);
    EXPECT_EQ(same->Images(), scene->Images());
    EXPECT_FALSE(same->Disposed());
    EXPECT_EQ(same->Generation(), scene->Generation()) << "frames show either handle alike";

    const auto replacement = Paths({ScenePath{"x", "rectangle", "M1 1L2 2", 0, std::nullopt, false}});
    // Only the paths are exchanged; digest and order stay shared. The new handle still takes its
    // own picture references, which makes three with scene and same.
    auto redrawn = scene->Retain(replacement);
    EXPECT_EQ(redrawn->Paths(), replacement);
    EXPECT_EQ(redrawn->Digest(), scene->Digest());
    EXPECT_EQ(redrawn->Order(), scene->Order());
    EXPECT_NE(redrawn->Generation(), scene->Generation()) << "other paths under the same digest draw otherwise";
    EXPECT_EQ(first->References(), 3);

    // Content made again, equal to the last bit, is another generation: nothing compares contents.
    const auto third = SmallAsset("c");
    const auto fourth = SmallAsset("d");
    EXPECT_NE(TwoPictureScene(third, fourth)->Generation(), scene->Generation());
}

// The destructor must release what Dispose has not. Of the two handles, one is disposed by hand,
// so 2 - 1 = 1 remains inside the block, and leaving it releases the last reference without
// releasing the disposed handle again.
TEST(Scene, AHandleDestroyedUndisposedReleasesItsPictures)
{
    const auto first = SmallAsset("a");
    const auto second = SmallAsset("b");
    {
        auto scene = TwoPictureScene(first, second);
        auto retained = scene->Retain();
        retained->Dispose();
        EXPECT_EQ(first->References(), 1);
    }
    EXPECT_EQ(first->References(), 0);
    EXPECT_EQ(second->References(), 0);
    EXPECT_EQ(first->Image(), nullptr);
}

TEST(Scene, AFailedRetainGivesBackTheReferencesItTook)
{
    const auto first = SmallAsset("a");
    const auto second = SmallAsset("b");
    auto scene = TwoPictureScene(first, second);
    // Another holder disposed the second picture once too often: it cannot be retained.
    second->Dispose();
    try {
        // The first picture is retained before the second one fails, so its count goes from 1 to 2
        // and has to come back to 1. Otherwise the failed call would keep the picture alive with
        // no handle to release it.
        scene->Retain();
        ADD_FAILURE() << "retained a freed picture";
    } catch (const ObjectDisposedError& error) {
        EXPECT_EQ(error.ObjectName(), "RasterAsset");
    }
    EXPECT_EQ(first->References(), 1);
    EXPECT_EQ(second->References(), 0);
}

TEST(Scene, PageScenesHaveNoInkBoxesNorPaperAndMissingListsAreEmpty)
{
    const auto asset = SmallAsset("a");
    Scene::Content content;
    content.WidthPt = 595.2755905511812;
    content.HeightPt = 841.8897637795276;
    content.Images = {ImageOf("l0/p1", asset)};
    // Unset lists become empty lists rather than null, so callers can walk them unchecked; ink
    // boxes and paper stay absent and must be tested for.
    Scene page(std::move(content));
    EXPECT_EQ(page.InkBoxes(), nullptr);
    EXPECT_FALSE(page.PaperSvg());
    ASSERT_NE(page.Paths(), nullptr);
    ASSERT_NE(page.Glyphs(), nullptr);
    ASSERT_NE(page.Codes(), nullptr);
    ASSERT_NE(page.Order(), nullptr);
    EXPECT_TRUE(page.Paths()->empty());
    EXPECT_TRUE(page.Order()->empty());
    page.Dispose();
    EXPECT_EQ(asset->References(), 0);
}

TEST(Scene, AnImageWithoutPictureIsRefusedAndNothingIsTaken)
{
    const auto asset = SmallAsset("a");
    Scene::Content content;
    // The valid picture stands before the null one, so a constructor that took or released
    // references while walking the list would show in the count.
    content.Images = {ImageOf("p1", asset), ImageOf("p2", nullptr)};
    EXPECT_THROW(Scene{std::move(content)}, std::invalid_argument);
    EXPECT_EQ(asset->References(), 1);
}

}
