// The label's output mirroring and inversion, and how stable the scene digest is.
#include "SceneConstructionTestSupport.h"

#include "RasterAssetTestPictures.h"
#include "SceneDrawingTestScenes.h"

#include "core/json/ValueRules.h"
#include "rendering/scene/digest/RenderingJson.h"
#include "rendering/scene/digest/SceneBody.h"
#include "rendering/scene/pictures/RasterAsset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ConstructionTests;
namespace Pictures = RasterAssetTestPictures;

using SceneConstructionOutputTest = ConstructionTest;

// Checks how mirroring and inverting the output change a finished scene, and which edits of a
// document change its digest. The tests build scenes through the fixture and compare a plain one
// with a transformed one, or the result with values worked out by hand. Transformed pictures are
// new assets, so one test also follows the reference counts of the source picture and of its
// replacement. The filled boxes have no stroke, which makes their bounds equal their frames and
// keeps the expected edges exact.
Json Filled(int n, double x, double y, double width, double height, Json colour)
{
    Json element = Element(n, "rectangle", x, y, width, height);
    element["fill"] = std::move(colour);
    element["strokeEnabled"] = false;
    return element;
}

// A label with a black box on its left, a picture element and a background picture.
Json MarkedLabel()
{
    Json picture = PictureElement(2, Pictures::Base64(Pictures::SolidPng(2, 2, {255, 0, 0, 255})), 40, 10, 10, 5);
    picture["rotation"] = 30;
    Json document = With(Document(60, 30), {Filled(1, 2, 5, 10, 20, Colour(0, 0, 0, 1)), picture,
                                            TextElement(3, "Левый край", 2, 2, 30, 6)});
    // Alpha 128 makes the background half transparent, so the inversion test can tell
    // premultiplied values from plain ones.
    document["backgroundImageBase64"] = Pictures::Base64(Pictures::SolidPng(2, 2, {0, 0, 255, 128}));
    return document;
}

TEST_F(SceneConstructionOutputTest, MirroringMovesElementsButNotThePaperOrTheBackground)
{
    const Json plain = MarkedLabel();
    Json mirroredDocument = plain;
    mirroredDocument["mirrorsOutput"] = true;
    const auto straight = Scene(plain);
    const auto mirrored = Scene(mirroredDocument);

    EXPECT_EQ(mirrored->Paths()->front(), straight->Paths()->front()) << "the paper stays";
    // The box spans 2 to 12 mm on a label 60 mm wide, so its mirror image spans 60 - 12 = 48 to 60
    // - 2 = 58 mm.
    const Geometry::RectF box = BoundsOf(*mirrored, Guid(1));
    EXPECT_NEAR(box.left, 48 * K, 1e-3);
    EXPECT_NEAR(box.right, 58 * K, 1e-3);
    EXPECT_NEAR(BoundsOf(*mirrored, Guid(3)).right, 60 * K - BoundsOf(*straight, Guid(3)).left, 1e-3);

    // The background comes first and the picture element second; the indexes below rely on this
    // order.
    ASSERT_EQ(mirrored->Images().size(), 2u);
    const Tamsel::SceneImage& background = mirrored->Images()[0];
    EXPECT_FLOAT_EQ(background.X, 0);
    EXPECT_FLOAT_EQ(background.Angle, 0);
    const Tamsel::SceneImage& picture = mirrored->Images()[1];
    // The new left edge is the label width less the old right edge: 60 - 40 - 10 = 10 mm.
    EXPECT_FLOAT_EQ(picture.X, float(60 * K) - straight->Images()[1].X - straight->Images()[1].W);
    // A mirror reverses the sense of a turn, so 30 degrees becomes -30.
    EXPECT_FLOAT_EQ(picture.Angle, -30);
    // The picture has a single colour, so mirroring leaves its pixels as they were. The hashes
    // must differ all the same, so they cannot rest on the pixels alone.
    EXPECT_NE(picture.Asset->Hash(), straight->Images()[1].Asset->Hash());
    EXPECT_FALSE(picture.MirrorX) << "the picture itself is mirrored, not its drawing";

    // Glyphs and ink boxes describe the authored label.
    EXPECT_EQ(*mirrored->Glyphs(), *straight->Glyphs());
    EXPECT_EQ(*mirrored->InkBoxes(), *straight->InkBoxes());
    EXPECT_NE(mirrored->Digest(), straight->Digest());

    // Drawn at one pixel a point: the box is now on the right.
    const auto straightPixels = SceneDrawingTestScenes::DrawAt(*straight, 171, 86, 1);
    const auto mirroredPixels = SceneDrawingTestScenes::DrawAt(*mirrored, 171, 86, 1);
    // At one pixel a point the box covers about x 6 to 34 and y 14 to 71, and its mirror image
    // about x 136 to 164. The probes at x 20 and x 150 lie well inside.
    EXPECT_EQ(SceneDrawingTestScenes::At(straightPixels, 20, 40), 0xff000000u);
    EXPECT_NE(SceneDrawingTestScenes::At(mirroredPixels, 20, 40), 0xff000000u);
    EXPECT_EQ(SceneDrawingTestScenes::At(mirroredPixels, 150, 40), 0xff000000u);
}

TEST_F(SceneConstructionOutputTest, InvertingTurnsColoursAndMakesThePaperOpaque)
{
    struct Row {
        const char* what;
        Json background;
        std::string paper;
    };
    // Expected colours are written alpha first. In the last row white at alpha 128 has
    // premultiplied channels of 128, and 255 - 128 = 127, which is 7f.
    const std::vector<Row> rows{
        {"transparent paper becomes opaque white", Colour(0, 0, 0, 0), "#ffffffff"},
        {"opaque white paper becomes opaque black", Colour(1, 1, 1, 1), "#ff000000"},
        {"half-transparent white is taken premultiplied, then inverted", Colour(1, 1, 1, 128.0 / 255), "#ff7f7f7f"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Json document = With(Document(), {Filled(1, 2, 2, 10, 10, Colour(1, 0, 0, 0.5)),
                                          Filled(2, 20, 2, 10, 10, Colour(0, 0, 0, 1))});
        document["backgroundColor"] = row.background;
        document["invertsOutput"] = true;
        const auto scene = Scene(document);
        // Paper loses its transparency when inverted, unlike the shapes checked below, which keep
        // their alpha.
        EXPECT_EQ(scene->Paths()->front().Color, row.paper);
        EXPECT_EQ(PathsOf(*scene, Guid(1)).front()->Color, "#8000ffff") << "alpha kept, channels inverted";
        EXPECT_EQ(PathsOf(*scene, Guid(2)).front()->Color, "#ffffffff") << "black, written as none, becomes white";
    }
}

TEST_F(SceneConstructionOutputTest, InvertingInvertsPicturesBackgroundIncluded)
{
    Json document = MarkedLabel();
    document["invertsOutput"] = true;
    const auto scene = Scene(document);
    ASSERT_EQ(scene->Images().size(), 2u);
    // Opaque red becomes cyan; half-transparent blue keeps its alpha (premultiplied values).
    EXPECT_EQ(scene->Images()[1].Asset->Image()->Row(0)[0], 0xff00ffffu);
    // Premultiplied half-transparent blue is 80000080. Each channel is taken from the alpha, so
    // red and green become 80 and blue becomes 0.
    EXPECT_EQ(scene->Images()[0].Asset->Image()->Row(0)[0], 0x80808000u);
    EXPECT_FLOAT_EQ(scene->Images()[1].Angle, 30) << "not mirrored";
}

TEST_F(SceneConstructionOutputTest, TransformedPicturesHoldOneReferenceEachAndTheOldOnesAreLetGo)
{
    Json document = MarkedLabel();
    document["mirrorsOutput"] = true;
    document["invertsOutput"] = true;
    auto scene = Scene(document);
    for (const Tamsel::SceneImage& image : scene->Images()) {
        // One reference means that the scene alone holds the transformed picture.
        EXPECT_EQ(image.Asset->References(), 1) << image.ElementId;
    }
    ChargeLog probe;
    // Asking the engine for the same picture returns the cached source and adds a reference. A
    // third one would mean that the scene still held the source it had replaced.
    const auto source = engine->Raster(document["elements"][1], probe);
    EXPECT_EQ(source->References(), 2) << "the engine's cache and this probe";
    source->Dispose();
    // This copy of the pointer is not counted as a reference. It keeps the asset within reach, so
    // its count and pixels can be checked after the scene has gone.
    const auto picture = scene->Images()[1].Asset;
    scene->Dispose();
    EXPECT_EQ(picture->References(), 0);
    EXPECT_EQ(picture->Image(), nullptr);
}

TEST_F(SceneConstructionOutputTest, TheDigestHashesTheSceneBody)
{
    const Json document = MarkedLabel();
    const auto scene = Scene(document);
    // The content is put together again from the scene's public lists. Order and ink boxes are not
    // handed over, yet the digest must match, so anything new that the body takes from the content
    // has to be copied here too.
    Tamsel::Scene::Content content;
    content.WidthPt = scene->WidthPt();
    content.HeightPt = scene->HeightPt();
    content.PaperSvg = scene->PaperSvg();
    content.Paths = scene->Paths();
    content.Glyphs = scene->Glyphs();
    content.Codes = scene->Codes();
    for (const Tamsel::SceneImage& image : scene->Images()) {
        content.Images.push_back(image);
    }
    EXPECT_EQ(scene->Digest(),
              Orvane::Core::ValueRules::Hash(
                  Orvane::Rendering::RenderingJson::Text(Orvane::Rendering::SceneBody::Build(document, content))));
}

TEST_F(SceneConstructionOutputTest, DigestFollowsWhatTheLabelShows)
{
    const Json base = With(Document(), {TextElement(1, "Цена", 2, 2, 30, 8), Filled(2, 2, 12, 10, 10, Colour(0, 0, 0, 1)),
                                        BarcodeElement(3, "qr", "Ziver", 30, 12, 20, 20)});
    const std::string digest = Scene(base)->Digest();
    // A new session with its own font source shows that the digest does not depend on what the
    // first session had kept.
    UseSession(MakeSession(std::make_shared<FakeFontSource>()));
    EXPECT_EQ(Scene(base)->Digest(), digest) << "another session, the same scene";

    struct Row {
        const char* what;
        std::function<void(Json&)> change;
        // Whether the digest must stay as it was. Names and titles leave no marks, so changing
        // them must not alter it.
        bool same;
    };
    const std::vector<Row> rows{
        {"a new name", [](Json& d) { d["elements"][1]["name"] = "Квадрат"; }, true},
        {"a new title", [](Json& d) { d["title"] = "Другая"; }, true},
        {"a box moved by 0.01 mm", [](Json& d) { d["elements"][1]["xMM"] = 2.01; }, false},
        {"a text changed", [](Json& d) { d["elements"][0]["text"] = "Цена:"; }, false},
        {"another font size", [](Json& d) { d["elements"][0]["fontSizePt"] = 10.5; }, false},
        {"another barcode value", [](Json& d) { d["elements"][2]["barcodeValue"] = "Ziver!"; }, false},
        {"elements in another order", [](Json& d) { std::swap(d["elements"][0], d["elements"][1]); }, false},
        {"the box hidden", [](Json& d) { d["elements"][1]["hidden"] = true; }, false},
        {"mirrored", [](Json& d) { d["mirrorsOutput"] = true; }, false},
        {"another paper colour", [](Json& d) { d["backgroundColor"] = Colour(1, 1, 0.9, 1); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row edits its own copy, so changes do not add up from row to row.
        Json changed = base;
        row.change(changed);
        EXPECT_EQ(Scene(changed)->Digest() == digest, row.same);
    }
}

}
