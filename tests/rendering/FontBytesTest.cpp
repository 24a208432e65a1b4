// A loaded font: digest check, one face for FreeType and HarfBuzz, font units for shaping.
#include "FontTestSupport.h"

#include "BuiltInFontDigest.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "rendering/text/FontBytes.h"
#include "rendering/text/FontFile.h"

#include <hb-ot.h>

namespace {

using namespace FontTests;
using FontBytes = Orvane::Rendering::TextEngine::FontBytes;

// Loads one shipped font with its known digest, then asks FreeType and HarfBuzz the same questions
// and expects the same answers.
TEST(FontBytes, KeepsTheFileItsDigestAndOneFaceForDrawingAndShaping)
{
    const auto bytes = ReadBytes(ShippedResources / "Inter-Regular.ttf");
    const FontBytes font(bytes, 0, std::string(Orvane::Rendering::BuiltInDefaultFontDigest));
    EXPECT_EQ(font.Bytes(), bytes);
    EXPECT_EQ(font.Hash(), Orvane::Rendering::BuiltInDefaultFontDigest);
    EXPECT_EQ(font.Index(), 0);

    const auto typeface = font.Typeface();
    EXPECT_STREQ(typeface.Face()->family_name, "Inter");
    // HarfBuzz reads the font's one copy of the file in place: the same glyphs, positions in font units.
    EXPECT_EQ(hb_blob_get_length(font.Blob()), bytes.size());
    // Equal addresses, not just equal contents, prove that no second copy was made. The casts make
    // both sides the same pointer type.
    EXPECT_EQ(static_cast<const void*>(hb_blob_get_data(font.Blob(), nullptr)),
              static_cast<const void*>(font.Bytes().data()));
    EXPECT_EQ(hb_face_get_glyph_count(font.Face()), static_cast<unsigned>(typeface.Face()->num_glyphs));
    int scaleX = 0;
    int scaleY = 0;
    hb_font_get_scale(font.Font(), &scaleX, &scaleY);
    // A scale equal to the units per em makes one HarfBuzz unit one font unit, which the advance
    // comparison at the end depends on.
    EXPECT_EQ(scaleX, typeface.Face()->units_per_EM);
    EXPECT_EQ(scaleY, typeface.Face()->units_per_EM);
    hb_codepoint_t glyph = 0;
    // A Cyrillic letter, so the character map is tested beyond Latin. Without a glyph the checks
    // below would compare nothing useful, hence the ASSERT.
    ASSERT_TRUE(hb_font_get_nominal_glyph(font.Font(), U'Ж', &glyph));
    EXPECT_EQ(glyph, FT_Get_Char_Index(typeface.Face(), U'Ж'));
    // FT_LOAD_NO_SCALE leaves the advance in font units. The glyph goes into the face's single
    // slot, so the load has to come before glyph->advance is read.
    FT_Load_Glyph(typeface.Face(), glyph, FT_LOAD_NO_SCALE);
    EXPECT_EQ(hb_font_get_glyph_h_advance(font.Font(), glyph), typeface.Face()->glyph->advance.x);
}

// The three bytes are no font either, so FONT_HASH instead of FONT_CORRUPT shows that the digest
// is compared first.
TEST(FontBytes, RefusesAWrongDigestBeforeOpeningTheFont)
{
    try {
        const FontBytes font({'n', 'o', 't'}, 0, std::string(64, '0'));
        FAIL() << "no failure";
    } catch (const Tamsel::TamselError& error) {
        EXPECT_EQ(error.Code(), "FONT_HASH");
        EXPECT_EQ(error.Field(), "");
    }
}

TEST(FontBytes, RefusesBytesThatAreNoFontAtTheIndex)
{
    const auto inter = ReadBytes(ShippedResources / "Inter-Medium.ttf");
    // The first three rows have bad bytes. The last two have a whole font file and only a bad
    // index: the file has one face, so 0 is its only valid index.
    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
        std::int32_t index;
    } cases[] = {
        {"text", {'n', 'o', ' ', 'f', 'o', 'n', 't'}, 0},
        {"empty", {}, 0},
        {"truncated", {inter.begin(), inter.begin() + 64}, 0},
        {"second face of a single-face file", inter, 1},
        {"negative index", inter, -1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        try {
            // With no expected digest there is nothing to compare, so the failure has to come from
            // opening the font.
            const FontBytes font(row.bytes, row.index, std::nullopt);
            // ADD_FAILURE, unlike FAIL, lets the remaining rows run.
            ADD_FAILURE() << "no failure";
        } catch (const Tamsel::TamselError& error) {
            EXPECT_EQ(error.Code(), "FONT_CORRUPT");
            EXPECT_EQ(error.Field(), "");
        }
    }
}

// Two sessions' fonts over one file: the bytes and HarfBuzz's font are shared, each has a FreeType
// face of its own, and the file lives as long as the last font over it.
TEST(FontBytes, FontsOverOneFileShareItButNotTheirFreeTypeFaces)
{
    auto file = std::make_shared<const Orvane::Rendering::FontFile>(ReadBytes(ShippedResources / "Inter-Regular.ttf"),
                                                                     0, std::nullopt);
    // A weak pointer watches the file without keeping it alive.
    const std::weak_ptr<const Orvane::Rendering::FontFile> watched = file;
    auto first = std::make_unique<const FontBytes>(file);
    // The first font got a copy of the pointer; the move gives up the test's own. From here only
    // the two fonts can hold the file, otherwise the expiry check below would pass for the wrong
    // reason.
    const FontBytes second(std::move(file));
    EXPECT_EQ(first->Font(), second.Font());
    EXPECT_EQ(first->Hash(), second.Hash());
    EXPECT_NE(first->Typeface().Face(), second.Typeface().Face());
    first.reset();
    // With the first font gone, the second alone must keep the file, and its face must still open
    // and read from it.
    ASSERT_FALSE(watched.expired());
    const auto typeface = second.Typeface();
    EXPECT_STREQ(typeface.Face()->family_name, "Inter");
}

}
