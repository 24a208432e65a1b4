// A rendering session owns its caches: two sessions share no entry, each cache stays within its
// bytes, and dropping the session releases what they held.
#include "SceneConstructionLabels.h"
#include "SceneConstructionTestSupport.h"

#include "rendering/session/TextShaper.h"
#include "rendering/text/FontBytes.h"
#include "rendering/text/FontFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

namespace {

using Orvane::Rendering::RenderingSession;
using Orvane::Rendering::SceneConstruction;

// Builds the scene through the given session, so the call also fills that session's caches; some
// tests call it for that alone. A skipped barcode fails the test, since the cache counts rely on
// every barcode being built.
std::unique_ptr<Tamsel::Scene> Built(RenderingSession& session, const ConstructionTests::Json& document)
{
    auto result = SceneConstruction::Build(document, session, Tamsel::TextShaper::CreateBudget,
                                           Tamsel::TextShaper::CreateBudget, ConstructionTests::LayoutMetrics);
    EXPECT_TRUE(result.SkippedBarcodes.empty());
    return std::move(result.Scene);
}

// The outlines the scene's barcode paths were read into.
std::set<const void*> BarOutlines(const Tamsel::Scene& scene)
{
    // The set holds addresses, so it tells whether two scenes share the same outline object, not
    // whether their outlines look alike. Compare sets only while the scenes are alive, because a
    // freed address can be used again.
    std::set<const void*> outlines;
    for (const Tamsel::ScenePath& path : *scene.Paths()) {
        if (path.Kind == "ean13" || path.Kind == "gs1DataMatrix") {
            outlines.insert(path.Outline().get());
        }
    }
    // Paths without an outline all give null, which would look like an entry shared by any two
    // scenes.
    outlines.erase(nullptr);
    return outlines;
}

// GoogleTest makes a new fixture for each test, so the policy is installed before every test body
// runs.
class RenderingSessionCaches : public ::testing::Test {
protected:
    RenderingSessionCaches() { ConstructionTests::InstallShippedPolicy(); }
};

TEST_F(RenderingSessionCaches, TwoSessionsShareNoEntry)
{
    Tamsel::TextShaper first;
    Tamsel::TextShaper second;
    const auto label = ConstructionTests::Labels::Product();
    const auto firstScene = Built(first.Session(), label);
    EXPECT_GT(first.Session().Bytes(), 0u);
    // This has to come after the first session has built and before the second one does: only then
    // do zero entries show that nothing crossed over.
    for (const auto& use : second.Session().Usage()) {
        SCOPED_TRACE(std::string(use.Name));
        EXPECT_EQ(use.Entries, 0u);
        EXPECT_EQ(use.Bytes, 0u);
    }
    // Built again in the same session, the bars come from its cache; in the other, afresh.
    const auto again = Built(first.Session(), label);
    const auto elsewhere = Built(second.Session(), label);
    // Two empty sets would be equal and the loop below would check nothing, so there must be some
    // bars to compare.
    ASSERT_FALSE(BarOutlines(*firstScene).empty());
    EXPECT_EQ(BarOutlines(*again), BarOutlines(*firstScene));
    for (const void* outline : BarOutlines(*elsewhere)) {
        EXPECT_FALSE(BarOutlines(*firstScene).contains(outline));
    }
    // The outlines are separate objects, yet the digests agree: the digest follows the content and
    // not which session built it.
    EXPECT_EQ(elsewhere->Digest(), firstScene->Digest());
}

// The built-in font files are no cache entry: shapers alive together hold them once, each with a
// FreeType face of its own, and the files are read again once every shaper has gone.
TEST_F(RenderingSessionCaches, ShapersAliveTogetherHoldTheBuiltInFontFilesOnce)
{
    // Watches the file without owning it, so the test itself does not keep it alive.
    std::weak_ptr<const Orvane::Rendering::FontFile> fallback;
    {
        Tamsel::TextShaper first;
        auto second = std::make_unique<Tamsel::TextShaper>();
        // These compare shared pointers, so equality means one file object and not two files with
        // the same bytes.
        EXPECT_EQ(first.Engine().FallbackFont().File(), second->Engine().FallbackFont().File());
        EXPECT_EQ(first.Engine().DefaultFont().File(), second->Engine().DefaultFont().File());
        // A FreeType face carries changing state such as its current size and glyph slot, so
        // shapers must not share one.
        EXPECT_NE(first.Engine().DefaultFont().Typeface().Face(), second->Engine().DefaultFont().Typeface().Face());
        fallback = first.Engine().FallbackFont().File();
        // Dropping one of the two shapers must leave the files with the other, which then still
        // builds a whole label.
        second.reset();
        EXPECT_FALSE(fallback.expired());
        const auto product = Built(first.Session(), ConstructionTests::Labels::Product());
        EXPECT_FALSE(product->Paths()->empty());
    }
    EXPECT_TRUE(fallback.expired());
}

// A batch of four sessions holds what one session would of whole elements, documents and masks;
// each keeps the glyphs, fonts and pictures every label draws again.
TEST_F(RenderingSessionCaches, ABatchSessionHasItsShareOfTheBudgetsOfWholeParts)
{
    Tamsel::TextShaper alone;
    Tamsel::TextShaper ofFour(4);
    // The caches named here keep their full budget in a batch session; any cache not named is
    // expected to get a quarter, rounded down. A cache renamed or moved between the two groups
    // needs a change here.
    const std::set<std::string> whole {"glyph clips", "glyph shapes", "resolved fonts", "pictures"};
    const auto aloneUse = alone.Session().Usage();
    const auto batchUse = ofFour.Session().Usage();
    // The loop pairs the two reports by index, so their lengths must agree before it starts.
    ASSERT_EQ(aloneUse.size(), batchUse.size());
    for (std::size_t i = 0; i < aloneUse.size(); ++i) {
        SCOPED_TRACE(std::string(aloneUse[i].Name));
        const bool kept = whole.contains(std::string(aloneUse[i].Name));
        EXPECT_EQ(batchUse[i].BudgetBytes, kept ? aloneUse[i].BudgetBytes : aloneUse[i].BudgetBytes / 4);
    }
}

TEST_F(RenderingSessionCaches, ReportsEveryCacheWithinItsBudget)
{
    Tamsel::TextShaper shaper;
    for (const char* code : {"4607001234562", "4607001234579", "4600000000008"}) {
        auto label = ConstructionTests::Labels::Product();
        // Element 6 of the product label must be the barcode whose value changes; the other
        // elements stay the same in all three labels.
        label["elements"][6]["barcodeValue"] = code;
        Built(shaper.Session(), label);
    }
    const auto usage = shaper.Session().Usage();
    // A session that gains or loses a cache needs this count changed.
    EXPECT_EQ(usage.size(), 12u);
    std::size_t sum = 0;
    for (const auto& use : usage) {
        SCOPED_TRACE(std::string(use.Name));
        EXPECT_LE(use.Bytes, use.BudgetBytes);
        // Bytes and entries are zero together, so an entry is never held without being counted
        // against the budget.
        EXPECT_EQ(use.Bytes == 0, use.Entries == 0);
        sum += use.Bytes;
    }
    EXPECT_EQ(sum, shaper.Session().Bytes());
    const auto used = [&usage](std::string_view name) {
        return std::find_if(usage.begin(), usage.end(), [name](const auto& use) { return use.Name == name; })->Entries;
    };
    EXPECT_EQ(used("barcode elements"), 4u) << "three codes and the one marking they share";
    // Each of the three labels has a different code, so each is a document and a digest of its
    // own.
    EXPECT_EQ(used("recent documents"), 3u);
    EXPECT_EQ(used("recent digests"), 3u);
    EXPECT_GT(used("texts"), 0u);
    EXPECT_GT(used("glyph shapes"), 0u);
}

TEST_F(RenderingSessionCaches, AsksTheFontForEachGlyphOutlineOncePerSizeAndStyle)
{
    // One shaper serves the whole test and its entries add up, so the expected counts run 1, 2, 3,
    // 4 and depend on the order of the calls.
    Tamsel::TextShaper shaper;
    const auto shapes = [&shaper] {
        for (const auto& use : shaper.Session().Usage()) {
            if (use.Name == std::string_view("glyph shapes")) {
                return use.Entries;
            }
        }
        return std::size_t(0);
    };
    const auto regular = ConstructionTests::Json{{"fontFamily", "Inter"}, {"fontName", "Inter-Regular"}};
    auto bold = regular;
    bold["bold"] = true;
    const auto layout = [&shaper](const char* text, float size, const ConstructionTests::Json& element) {
        shaper.Engine().Layout("t1", text, {0, 0, 100, 20}, 1000, nullptr, size, &element);
    };
    layout("ооо", 10, regular);
    EXPECT_EQ(shapes(), 1u) << "one glyph three times";
    // The letter is already known at this size, so only the space adds an entry.
    layout("оо о", 10, regular);
    EXPECT_EQ(shapes(), 2u) << "and the space";
    layout("о", 12, regular);
    EXPECT_EQ(shapes(), 3u) << "another size";
    layout("о", 12, bold);
    EXPECT_EQ(shapes(), 4u) << "synthetic bold";
}

TEST_F(RenderingSessionCaches, DroppingTheSessionReleasesWhatItsCachesHeld)
{
    auto shaper = std::make_unique<Tamsel::TextShaper>();
    Built(shaper->Session(), ConstructionTests::Labels::Product());
    const auto element = ConstructionTests::Json{{"fontFamily", "Inter"}, {"fontName", "Inter-SemiBold"}};
    // The returned pointer is turned into a weak one at once, so from here on only the shaper's
    // side can keep the font alive.
    const std::weak_ptr<const Orvane::Rendering::TextEngine::FontBytes> font = shaper->Engine().Resolve(&element);
    const std::weak_ptr<const std::vector<Tamsel::ScenePath>> layout
        = shaper->Engine().Layout("t1", "Молоко", {0, 0, 100, 20}, 1000, nullptr, 10, &element).Paths;
    // Both must still be alive here; had they expired already, the checks after the reset would
    // prove nothing about dropping the session.
    EXPECT_FALSE(font.expired());
    EXPECT_FALSE(layout.expired()) << "the caches hold them";
    shaper.reset();
    EXPECT_TRUE(font.expired());
    EXPECT_TRUE(layout.expired());
}

}
