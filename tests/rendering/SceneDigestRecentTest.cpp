// Scene digests answered from recently digested bodies: always the hash of the body's text written
// the plain way, for real labels, for awkward texts and numbers, and after any one member changes.
#include "SceneConstructionLabels.h"
#include "SceneContentLists.h"

#include "core/json/ValueRules.h"
#include "rendering/scene/digest/RecentDigests.h"
#include "rendering/scene/digest/RenderingJson.h"
#include "rendering/scene/digest/SceneBody.h"
#include "rendering/scene/digest/SceneDigest.h"
#include "rendering/session/CacheBudgets.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using ConstructionTests::Json;
using Orvane::Core::ValueRules;
using Orvane::Rendering::RecentDigests;
using Orvane::Rendering::RenderingJson;
using Orvane::Rendering::SceneBody;
namespace SceneDigest = Orvane::Rendering::SceneDigest;
namespace Labels = ConstructionTests::Labels;
namespace CacheBudgets = Orvane::Rendering::CacheBudgets;
using namespace Tamsel;
using SceneContentLists::ListOf;

// The expected value of these tests: the whole body is written out as one text and hashed in a
// single call. It takes no RecentDigests, so a stale or mixed-up entry there cannot leak into the
// value it is compared with.
std::string PlainDigest(const SceneBody& body)
{
    return ValueRules::Hash(RenderingJson::Text(body));
}

// Rebuilds a body from a finished scene's own size, paper outline and lists, together with the
// document it came from. Pass the document that the scene was built from, or the digests will
// differ for reasons unrelated to caching.
SceneBody BodyOf(const Json& document, const Scene& scene)
{
    Scene::Content content;
    content.WidthPt = scene.WidthPt();
    content.HeightPt = scene.HeightPt();
    content.PaperSvg = scene.PaperSvg();
    content.Paths = scene.Paths();
    content.Glyphs = scene.Glyphs();
    content.Codes = scene.Codes();
    return SceneBody::Build(document, content);
}

using SceneDigestRecentLabels = ConstructionTests::ConstructionTest;

TEST_F(SceneDigestRecentLabels, LabelsBuiltAgainKeepTheDigestOfTheirPlainText)
{
    // Each label is built twice so that the second scene has equal content but was constructed
    // separately. Its digest must match whether it is calculated afresh or answered from the
    // first.
    for (const Json& document : {Labels::Product(), Labels::Shipping(), Labels::Chinese()}) {
        const auto first = Scene(document);
        const auto again = Scene(document);
        const std::string plain = PlainDigest(BodyOf(document, *first));
        EXPECT_EQ(first->Digest(), plain);
        EXPECT_EQ(again->Digest(), plain);
        // Shows that the second scene's content also writes the same text, so the equal digests
        // above are not merely an old answer repeated.
        EXPECT_EQ(PlainDigest(BodyOf(document, *again)), plain);
    }
}

TEST_F(SceneDigestRecentLabels, ALabelWithANewValueGetsTheDigestOfItsNewText)
{
    Json document = Labels::Product();
    const auto before = Scene(document);
    document["elements"][1]["text"] = "Молоко «Деревенское» 3,5 %";
    const auto after = Scene(document);
    // Only one element's text differs between the two builds, and a lookup that overlooked it
    // would return the earlier digest.
    EXPECT_NE(after->Digest(), before->Digest());
    EXPECT_EQ(after->Digest(), PlainDigest(BodyOf(document, *after)));
}

// Path data long enough to be hashed in several pieces, and every text that needs escaping.
SceneBody AwkwardBody()
{
    std::string longSvg;
    // The remainders 283 and 141 share no factor, so a pair of coordinates would repeat only after
    // 39903 segments, well past the 20000 written here. A piece that is hashed twice or out of
    // order therefore changes the result.
    for (int i = 0; i < 20000; ++i) {
        longSvg += "L" + std::to_string(i % 283) + ".25 " + std::to_string(i % 141) + ".5";
    }
    SceneBody body;
    body.wp = 100 / 25.4 * 72;
    // Negative zero compares equal to 0.0, yet the first change below expects the two to give
    // different digests. Comparing bodies with plain floating-point equality would confuse them.
    body.hp = -0.0;
    body.clipSvg = "M0 0H283.46457V141.73228H0Z";
    body.TextStyles = {{"t1", 12.5, "Жирный «Ёж» 😀", "a&b'c+d<e>f`g\"h\\i\tj\nk\x01"}};
    body.Paths = ListOf<ScenePath>({
        ScenePath{"$paper", "paper", "M0 0H283.46457V141.73228H0Z", 0, "#ffffffff", false},
        ScenePath{"t1", "glyph", "M1 2" + longSvg + "Z", 0, std::nullopt, true},
        ScenePath{"Ж&<>", "rectangle", "M10 10L90 10L90 40L10 40Z", 0.5f, "#ff102030", false},
    });
    body.Glyphs = ListOf<GlyphRecord>({GlyphRecord{"ab12", 42, 3, 1.5f, 10.2f, 6.1f, 0, -0.25f, 1e-7f, "Cyrl", "ru",
                                                   "+kern", 0}});
    body.Codes = ListOf<BarcodeRecord>({BarcodeRecord({
        .Kind = "code128",
        .Payload = "A+\"B\\ `'<>&Ж",
        .Symbology = 20,
        .Option1 = -1,
        .Rows = 1,
        .Modules = 57,
        .EngineWidth = 114,
        .EngineHeight = 100,
        .ModuleMM = 0.33,
        .Rects = ListOf<VectorRect>({VectorRect(0, 0, 2, 100), VectorRect(4.5f, 0, 1, 100)}),
        .Caption = "A+B",
        .SymbolHeight = 50,
    })});
    body.Images = {{"p1", "ff00", 10, 20.25f, 30, 40, 90, true}};
    body.Order = {"$paper", "t1", "Ж&<>", "p1"};
    return body;
}

// Scene content holds its lists as shared and const, so a change has to copy the items, edit the
// copy and wrap it in a new list. The pointer must not be null.
template <class Item>
std::vector<Item> Copy(const std::shared_ptr<const std::vector<Item>>& list)
{
    return *list;
}

TEST(SceneDigestRecent, EveryChangedMemberGivesTheDigestOfTheChangedText)
{
    RecentDigests recent(CacheBudgets::RecentCount, CacheBudgets::RecentDigests);
    const SceneBody original = AwkwardBody();
    const std::string originalDigest = PlainDigest(original);
    EXPECT_EQ(SceneDigest::Of(original, recent), originalDigest);
    // This body has equal content in lists of its own, so the answer must not depend on which list
    // objects a body points to.
    EXPECT_EQ(SceneDigest::Of(AwkwardBody(), recent), originalDigest);

    struct Change {
        const char* name;
        std::function<void(SceneBody&)> apply;
    };
    const std::vector<Change> changes{
        {"height 0 instead of -0", [](SceneBody& body) { body.hp = 0.0; }},
        {"no paper outline", [](SceneBody& body) { body.clipSvg.reset(); }},
        {"style face", [](SceneBody& body) { body.TextStyles[0].Face += " "; }},
        {"last character of the long path",
         [](SceneBody& body) {
             auto paths = Copy(body.Paths);
             std::string svg = paths[1].Svg;
             // Turns the closing Z into z, which keeps the length. Only a comparison that reads
             // the path to its end notices the difference.
             svg.back() = 'z';
             paths[1].Svg = svg;
             body.Paths = ListOf(std::move(paths));
         }},
        {"stroke width -0",
         [](SceneBody& body) {
             auto paths = Copy(body.Paths);
             paths[0].StrokeWidth = -0.0f;
             body.Paths = ListOf(std::move(paths));
         }},
        {"path colour given",
         [](SceneBody& body) {
             auto paths = Copy(body.Paths);
             paths[1].Color = "#ff000000";
             body.Paths = ListOf(std::move(paths));
         }},
        {"path list null instead of a list", [](SceneBody& body) { body.Paths = nullptr; }},
        {"path list empty", [](SceneBody& body) { body.Paths = ListOf<ScenePath>({}); }},
        {"glyph offset one step further",
         [](SceneBody& body) {
             auto glyphs = Copy(body.Glyphs);
             // The smallest possible float step: -0.25 moves towards 1 by 2^-26, about 1.5e-8. The
             // written text needs enough digits to keep the two values apart.
             glyphs[0].OffsetY = std::nextafter(glyphs[0].OffsetY, 1.0f);
             body.Glyphs = ListOf(std::move(glyphs));
         }},
        {"bar width",
         [](SceneBody& body) {
             auto codes = Copy(body.Codes);
             codes[0] = codes[0].With([](BarcodeRecord::Fields& fields) {
                 fields.Rects = ListOf<VectorRect>({VectorRect(0, 0, 2, 100), VectorRect(4.5f, 0, 1.5f, 100)});
             });
             body.Codes = ListOf(std::move(codes));
         }},
        {"image hidden", [](SceneBody& body) { body.Images[0].Hidden = false; }},
        {"order", [](SceneBody& body) { std::swap(body.Order[1], body.Order[2]); }},
    };
    // All changes share one store, so every changed body is looked up after the original and the
    // earlier changes have gone through it.
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        // Starts from a fresh body so that changes do not add up.
        SceneBody changed = AwkwardBody();
        change.apply(changed);
        const std::string plain = PlainDigest(changed);
        // Proves that the change reaches the text; without this, a wrongly reused original digest
        // could pass the next check.
        EXPECT_NE(plain, originalDigest);
        EXPECT_EQ(SceneDigest::Of(changed, recent), plain);
        // Asking for the original again shows that the near-identical body did not take over its
        // answer.
        EXPECT_EQ(SceneDigest::Of(original, recent), originalDigest);
    }
}

// Everything but the one path keeps its default, so bodies differ only in the path data, which
// also sets their size.
SceneBody BodyWithPath(const std::string& svg)
{
    SceneBody body;
    body.Paths = ListOf<ScenePath>({ScenePath{"r1", "rectangle", svg, 0, std::nullopt, false}});
    return body;
}

TEST(SceneDigestRecent, KeepsTheLatestFewBodiesWithinTheirBytesAndNoHugeOnes)
{
    constexpr std::size_t Count = 4;
    constexpr std::size_t Budget = std::size_t(1) << 20;
    RecentDigests recent(Count, Budget);
    // Runs from 0 to 4 and so keeps five bodies, one more than Count. They are tiny, so it is the
    // count and not the bytes that pushes out body 0. The digests are mere labels, which shows
    // that Find returns what was kept.
    for (std::size_t i = 0; i <= Count; ++i) {
        recent.Keep(BodyWithPath("M" + std::to_string(i) + " 0Z"), "digest " + std::to_string(i));
    }
    EXPECT_EQ(recent.Find(BodyWithPath("M0 0Z")), std::nullopt);
    for (std::size_t i = 1; i <= Count; ++i) {
        EXPECT_EQ(recent.Find(BodyWithPath("M" + std::to_string(i) + " 0Z")), "digest " + std::to_string(i));
    }

    // Two bodies of well over half the budget do not fit together: the older leaves.
    const SceneBody large = BodyWithPath("M0 0" + std::string(Budget * 6 / 10, 'L') + "Z");
    // Both bodies have 629150 characters and differ only in the second one. Together they exceed
    // the 1048576 bytes of the budget, while either fits alone.
    const SceneBody larger = BodyWithPath("M1 0" + std::string(Budget * 6 / 10, 'L') + "Z");
    recent.Keep(large, "large");
    recent.Keep(larger, "larger");
    EXPECT_EQ(recent.Find(large), std::nullopt);
    EXPECT_EQ(recent.Find(larger), "larger");
    // The small bodies are gone as well, since they are older than the large one and leave before
    // it.
    EXPECT_EQ(recent.Count(), 1u);
    EXPECT_LE(recent.Bytes(), Budget);

    // Its path data alone is five characters longer than the budget. Keeping it must be refused
    // outright, without first clearing out the entry that still fits.
    const SceneBody huge = BodyWithPath("M0 0" + std::string(Budget, 'L') + "Z");
    recent.Keep(huge, "huge");
    EXPECT_EQ(recent.Find(huge), std::nullopt);
    EXPECT_EQ(recent.Find(larger), "larger");
}

}
