// The fonts shipped in Resources load as single faces and match the digests the program checks.
#include "BuiltInFontDigest.h"
#include "core/json/ValueRules.h"
#include "support/Files.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Opens the fonts in the build's Resources folder with FreeType and compares their digests with
// font-hashes.json and with the digest compiled into the program. Both tests walk the Fonts table,
// so a font added there also needs an entry in the JSON list.
const std::filesystem::path ResourcesDir = std::filesystem::path(ZQ_BIN_DIR) / "Resources";

using TestSupport::ReadBytes;

std::string Sha256Hex(const std::vector<unsigned char>& bytes)
{
    return Orvane::Core::ValueRules::Hash(bytes);
}

// The names are what FreeType must report from inside the file, not what the file is called.
struct ShippedFont {
    const char* file;
    const char* family;
    const char* postScriptName;
};

const ShippedFont Fonts[] = {
    {"Inter-Regular.ttf", "Inter", "Inter-Regular"},
    {"Inter-Medium.ttf", "Inter", "Inter-Medium"},
    {"Inter-SemiBold.ttf", "Inter", "Inter-SemiBold"},
    {"NotoSansCJKsc-Regular.otf", "Noto Sans CJK SC", "NotoSansCJKsc-Regular"},
};

TEST(ShippedFonts, LoadAsSingleFacesInFreeType)
{
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    for (const auto& font : Fonts) {
        SCOPED_TRACE(font.file);
        // FreeType reads from this buffer without copying it, so it has to outlive the face;
        // FT_Done_Face runs before the iteration ends.
        const auto bytes = ReadBytes(ResourcesDir / font.file);
        ASSERT_FALSE(bytes.empty());
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face), 0);
        EXPECT_EQ(face->num_faces, 1);
        EXPECT_STREQ(face->family_name, font.family);
        EXPECT_STREQ(FT_Get_Postscript_Name(face), font.postScriptName);
        // The default face must draw Cyrillic, the fallback face CJK.
        const FT_ULong probe = std::string(font.file).starts_with("Inter") ? U'Ж' : U'中';
        // Index 0 is the missing glyph, so any other value means the font maps the character.
        EXPECT_NE(FT_Get_Char_Index(face, probe), 0u);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
}

TEST(ShippedFonts, MatchTheirDigests)
{
    std::ifstream listStream(ResourcesDir / "font-hashes.json");
    const auto list = nlohmann::json::parse(listStream);
    for (const auto& font : Fonts) {
        SCOPED_TRACE(font.file);
        const auto actual = Sha256Hex(ReadBytes(ResourcesDir / font.file));
        EXPECT_EQ(actual.size(), 64u);
        // at() throws when the list lacks the file, so a missing entry fails the test too.
        EXPECT_EQ(list.at(font.file).get<std::string>(), actual);
    }
    // Only the default font has a compiled-in digest; replacing Inter-Regular.ttf means changing
    // that constant along with the list.
    EXPECT_EQ(Orvane::Rendering::BuiltInDefaultFontDigest, Sha256Hex(ReadBytes(ResourcesDir / "Inter-Regular.ttf")));
}

}
