// The bounded cache of resolved fonts and the size limits of font files.
#include "FontTestSupport.h"

#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "rendering/session/CacheBudgets.h"
#include "rendering/text/FontBytes.h"

namespace {

using namespace FontTests;
using Orvane::Core::Json;
using Orvane::Rendering::TextEngine;

// Checks how the engine keeps, evicts and refuses fonts by file size. AddFamily writes a padded
// font file and registers it with the fake source, Resolve asks the engine for it, and
// ExpectFailure checks the coded error when that fails. Resolved fonts share a bound of 48 MiB and
// the least recently used goes first, so the order of Resolve calls, including those inside
// expectations, decides what is evicted next. The last test stands outside the fixture because it
// needs an altered copy of the program's resources.
constexpr std::int64_t MiB = 1'048'576;

// A valid font file of exactly `length` bytes: a real font followed by zeros, which FreeType and
// HarfBuzz ignore.
std::vector<unsigned char> PaddedFont(std::int64_t length)
{
    auto bytes = ReadBytes(DejaVuFolder / "DejaVuSans.ttf");
    // The length must not be below that of the real file, since resize would then cut the font
    // instead of padding it.
    bytes.resize(static_cast<std::size_t>(length));
    return bytes;
}

// Families "F0", "F1", ... each with one style "Fi-Regular" in its own file.
class TextEngineFontCache : public ::testing::Test {
protected:
    TempFolder folder;
    // The session shares this source and the tests go on adding to it, so families registered
    // after the session was made can still be resolved. The session is declared later because it
    // is built from the source, and engine points into the session.
    std::shared_ptr<FakeFontSource> source = std::make_shared<FakeFontSource>();
    std::unique_ptr<Orvane::Rendering::RenderingSession> session = MakeSession(source);
    TextEngine* engine = &session->Engine();

    // Names follow the number of families so far, so the third one added is "F2". Tests rely on
    // this when they ask for a family by its literal name.
    std::string AddFamily(const std::vector<unsigned char>& file)
    {
        const auto family = "F" + std::to_string(source->families.size());
        Orvane::Rendering::SystemTypeface typeface;
        typeface.family = family;
        typeface.postScriptName = family + "-Regular";
        typeface.file = fs::path(folder.Path()) / (family + ".ttf");
        WriteFile(typeface.file, file);
        source->families.push_back(family);
        source->styles[family] = {typeface};
        return family;
    }

    std::shared_ptr<const TextEngine::FontBytes> Resolve(const std::string& family)
    {
        const auto element = Element(family, family + "-Regular");
        return engine->Resolve(&element);
    }

    void ExpectFailure(const std::string& family, const std::string& code, const std::string& field)
    {
        try {
            Resolve(family);
            ADD_FAILURE() << "no failure";
        } catch (const Tamsel::TamselError& error) {
            EXPECT_EQ(error.Code(), code);
            EXPECT_EQ(error.Field(), field);
        }
    }
};

TEST_F(TextEngineFontCache, KeepsFontsUpToTheBoundAndEvictsTheOldestBeyondIt)
{
    const auto first = AddFamily(PaddedFont(24 * MiB));
    const auto second = AddFamily(PaddedFont(24 * MiB));
    const auto third = AddFamily(PaddedFont(1 * MiB));
    // Holding the pointers matters for the comparisons below: a font freed on eviction could have
    // its address reused by the reloaded one, and the two would look the same.
    const auto firstFont = Resolve(first);
    const auto secondFont = Resolve(second);
    // Exactly 48 MiB fit; the cache hands out the same fonts.
    EXPECT_EQ(engine->ResolvedFontCount(), 2u);
    EXPECT_EQ(Resolve(first), firstFont);
    // Leaves the first font as the least recently used. The third then needs 48 + 1 MiB, so the
    // first goes and 25 MiB remain.
    EXPECT_EQ(Resolve(second), secondFont);
    // One byte more evicts the least recently used.
    Resolve(third);
    EXPECT_EQ(engine->ResolvedFontCount(), 2u);
    EXPECT_EQ(Resolve(second), secondFont);
    // Loads the file again, which pushes out the third font, as 25 + 24 exceeds 48. The new object
    // has the same digest but is not the one handed out before.
    const auto reloaded = Resolve(first);
    EXPECT_NE(reloaded, firstFont);
    EXPECT_EQ(reloaded->Hash(), firstFont->Hash());
    // The evicted font stays whole for the caller that still holds it.
    EXPECT_EQ(firstFont->Bytes().size(), static_cast<std::size_t>(24 * MiB));
}

TEST_F(TextEngineFontCache, EvictsOneByOneUntilTheNewFontFits)
{
    std::vector<std::shared_ptr<const TextEngine::FontBytes>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(Resolve(AddFamily(PaddedFont(10 * MiB))));
    }
    const auto large = AddFamily(PaddedFont(30 * MiB));
    Resolve(large);
    // 30 + 30 > 48 and 30 + 20 > 48, but 30 + 10 fits: the two oldest go.
    EXPECT_EQ(engine->ResolvedFontCount(), 2u);
    // Must come before the check of "F0". Loading that one needs 40 + 10 MiB and evicts the least
    // recently used font, which would be "F2" had it not just been asked for.
    EXPECT_EQ(Resolve("F2"), held[2]);
    EXPECT_NE(Resolve("F0"), held[0]);
}

TEST_F(TextEngineFontCache, LimitsASystemFontFileTo32MiB)
{
    const auto atLimit = AddFamily(PaddedFont(32 * MiB));
    const auto overLimit = AddFamily(PaddedFont(32 * MiB + 1));
    EXPECT_EQ(Resolve(atLimit)->Bytes().size(), static_cast<std::size_t>(32 * MiB));
    // One byte over is refused, and the font at the limit stays in the cache.
    ExpectFailure(overLimit, "FONT_RESOURCE_LIMIT", "");
    EXPECT_EQ(engine->ResolvedFontCount(), 1u);
}

TEST_F(TextEngineFontCache, RefusesSystemFontsThatCannotBeReadOrOpened)
{
    const auto vanished = AddFamily(PaddedFont(1 * MiB));
    // The source still lists the family, so the engine finds the typeface and fails only on
    // reading its file. That gives the same code as a file that is too large.
    fs::remove(fs::path(folder.Path()) / (vanished + ".ttf"));
    ExpectFailure(vanished, "FONT_RESOURCE_LIMIT", "");
    ExpectFailure(AddFamily({'n', 'o', ' ', 'f', 'o', 'n', 't'}), "FONT_CORRUPT", "");
    EXPECT_EQ(engine->ResolvedFontCount(), 0u);
}

TEST_F(TextEngineFontCache, RefusesAFaceNoTypefaceOfTheFamilyIsNamed)
{
    // The family is listed under another name than its typefaces give.
    Orvane::Rendering::SystemTypeface typeface;
    typeface.family = "Real";
    typeface.postScriptName = "Real-Regular";
    typeface.file = DejaVuFolder / "DejaVuSans.ttf";
    source->families.push_back("Alias");
    source->styles["Alias"] = {typeface};
    // Neither the family nor the PostScript name of the typeface is "Alias", and the file itself
    // is a real font, so the refusal comes from the name alone.
    const auto element = Element("Alias", "Alias");
    try {
        engine->Resolve(&element);
        ADD_FAILURE() << "no failure";
    } catch (const Tamsel::TamselError& error) {
        EXPECT_EQ(error.Code(), "FONT_MISSING");
        EXPECT_EQ(error.Field(), "Alias");
    }
}

TEST(TextEngineFontCacheLimit, RefusesAFontLargerThanTheWholeBoundAndKeepsTheOthers)
{
    const ProgramCopy program;
    auto medium = ReadBytes(program.Resources() / "Inter-Medium.ttf");
    // System fonts are already refused above 32 MiB, so it takes a font from the resources to
    // exceed the whole bound.
    medium.resize(Orvane::Rendering::CacheBudgets::ResolvedFonts + 1);
    WriteFile(program.Resources() / "Inter-Medium.ttf", medium);
    // Succeeds despite the altered file: Inter-Medium is not checked when the session is made,
    // only when it is resolved.
    const auto session = MakeSession(program.Reader(), std::make_shared<const FakeFontSource>());
    auto* engine = &session->Engine();
    const auto semiBold = Element("Inter", "Inter-SemiBold");
    // Puts a font into the cache first, so that a needless eviction would show in the count at the
    // end.
    engine->Resolve(&semiBold);
    const auto element = Element("Inter", "Inter-Medium");
    try {
        engine->Resolve(&element);
        ADD_FAILURE() << "no failure";
    } catch (const Tamsel::TamselError& error) {
        EXPECT_EQ(error.Code(), "FONT_RESOURCE_LIMIT");
        EXPECT_EQ(error.Field(), "");
    }
    EXPECT_EQ(engine->ResolvedFontCount(), 1u) << "nothing was evicted for a font that cannot be kept";
}

}
