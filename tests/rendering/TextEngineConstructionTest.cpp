// The engine's built-in fonts: loaded from the resource folder and checked against their digests.
#include "FontTestSupport.h"

#include "BuiltInFontDigest.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "rendering/session/TextShaper.h"
#include "rendering/text/FontBytes.h"

#include <algorithm>

namespace {

using namespace FontTests;

// Checks how a text engine comes up from the resource folder, how it fails, and how it ends. The
// failure tests alter a ProgramCopy and build a session through its Reader; ExpectCodedFailure
// then compares the code and field of the error. NoFonts is a font source without families, shared
// by the session tests so that fonts installed on the machine play no part. The last test goes
// through TextShaper instead, which uses the real resources and system fonts.
const auto NoFonts = std::make_shared<const FakeFontSource>();

TEST(TextEngineConstruction, LoadsTheDefaultAndTheFallbackFont)
{
    const auto session = MakeSession(NoFonts);
    auto* engine = &session->Engine();
    EXPECT_EQ(engine->DefaultFont().Hash(), Orvane::Rendering::BuiltInDefaultFontDigest);
    EXPECT_EQ(engine->FallbackFont().Hash(), FileHash(ShippedResources / "NotoSansCJKsc-Regular.otf"));
    EXPECT_NE(FT_Get_Char_Index(engine->FallbackFont().Typeface().Face(), U'中'), 0u);
    // The two built-in fonts do not count as resolved fonts; the count starts with the first
    // Resolve that loads another one.
    EXPECT_EQ(engine->ResolvedFontCount(), 0u);
    EXPECT_EQ(engine->PictureCount(), 0u);
}

void FlipMiddleByte(const fs::path& file)
{
    auto bytes = ReadBytes(file);
    // Inverting all bits guarantees a different byte while the length stays the same, so only the
    // digest can tell. The file must not be empty.
    bytes[bytes.size() / 2] ^= 0xFF;
    WriteFile(file, bytes);
}

// Expects building a session to throw a TamselError with this code and field. An exception of
// another type is not caught here and fails the test by itself.
void ExpectCodedFailure(const ProgramCopy& program, const std::string& code, const std::string& field)
{
    try {
        MakeSession(program.Reader(), NoFonts);
        ADD_FAILURE() << "no failure";
    } catch (const Tamsel::TamselError& error) {
        EXPECT_EQ(error.Code(), code);
        EXPECT_EQ(error.Field(), field);
    }
}

TEST(TextEngineConstruction, RefusesDamagedBuiltInFonts)
{
    for (const char* file : {"Inter-Regular.ttf", "NotoSansCJKsc-Regular.otf"}) {
        SCOPED_TRACE(file);
        // A fresh copy per file keeps the damage to one font at a time; otherwise the second round
        // would also meet the font damaged in the first.
        const ProgramCopy program;
        FlipMiddleByte(program.Resources() / file);
        ExpectCodedFailure(program, "FONT_HASH", "");
    }
}

TEST(TextEngineConstruction, RefusesAFallbackFontThatMatchesItsListedDigestButIsNoFont)
{
    const ProgramCopy program;
    const std::vector<unsigned char> notAFont{'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'};
    WriteFile(program.Resources() / "NotoSansCJKsc-Regular.otf", notAFont);
    // Listing the digest of the false font lets it pass the digest check, so the failure comes
    // from opening it. The list has no entry for Inter-Regular.ttf, and none is asked for.
    WriteText(program.Resources() / "font-hashes.json",
              R"({"NotoSansCJKsc-Regular.otf":")" + Orvane::Core::ValueRules::Hash(notAFont) + R"("})");
    ExpectCodedFailure(program, "FONT_CORRUPT", "");
}

TEST(TextEngineConstruction, RefusesADigestListThatIsNotAnObjectOfStringsWithTheFallbackFont)
{
    const struct {
        const char* text;
        const char* code;
        const char* field;
    } cases[] = {
        {R"(["NotoSansCJKsc-Regular.otf"])", "ROOT_OBJECT", ""},
        {R"({"Inter-Regular.ttf":"00"})", "MISSING_STRING", "NotoSansCJKsc-Regular.otf"},
        {R"({"NotoSansCJKsc-Regular.otf":null})", "MISSING_STRING", "NotoSansCJKsc-Regular.otf"},
        {R"({"NotoSansCJKsc-Regular.otf":"00","Inter-Regular.ttf":5})", "INVALID_STRING", "Inter-Regular.ttf"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        const ProgramCopy program;
        WriteText(program.Resources() / "font-hashes.json", row.text);
        ExpectCodedFailure(program, row.code, row.field);
    }
}

// A missing file surfaces as the file system's own error with its path, not as a coded
// TamselError.
TEST(TextEngineConstruction, FailsWhenAFileIsMissingAndNamesIt)
{
    for (const char* file : {"Inter-Regular.ttf", "NotoSansCJKsc-Regular.otf", "font-hashes.json"}) {
        SCOPED_TRACE(file);
        const ProgramCopy program;
        fs::remove(program.Resources() / file);
        try {
            MakeSession(program.Reader(), NoFonts);
            ADD_FAILURE() << "no failure";
        } catch (const fs::filesystem_error& error) {
            EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
            EXPECT_EQ(error.path1(), program.Resources() / file);
        }
    }
}

// The session keeps the disposed engine object in existence, so the calls below meet a refusal,
// not a dangling pointer. The second Dispose must do nothing.
TEST(TextEngineConstruction, IsUnusableAfterDispose)
{
    const auto session = MakeSession(NoFonts);
    auto* engine = &session->Engine();
    const auto element = Element("Inter", "Inter-SemiBold");
    // Found although NoFonts offers nothing: the Inter faces come from the resources.
    const auto semiBold = engine->Resolve(&element);
    engine->Dispose();
    engine->Dispose();
    EXPECT_THROW(engine->Resolve(nullptr), Tamsel::InvalidOperationError);
    EXPECT_THROW(engine->DefaultFont(), Tamsel::InvalidOperationError);
    // A font a caller still holds stays whole.
    EXPECT_EQ(semiBold->Hash(), FileHash(ShippedResources / "Inter-SemiBold.ttf"));
    EXPECT_STREQ(FT_Get_Postscript_Name(semiBold->Typeface().Face()), "Inter-SemiBold");
}

TEST(TextShaper, OwnsAnEngineOverTheProgramsResourcesAndTheSystemsFonts)
{
    // The test program lives in the build's bin folder, beside the laid-out Resources.
    Tamsel::TextShaper shaper;
    EXPECT_EQ(shaper.Engine().DefaultFont().Hash(), Orvane::Rendering::BuiltInDefaultFontDigest);
    const auto semiBold = Element("Inter", "Inter-SemiBold");
    EXPECT_EQ(shaper.Engine().Resolve(&semiBold)->Hash(), FileHash(ShippedResources / "Inter-SemiBold.ttf"));
    shaper.Dispose();
    EXPECT_THROW(shaper.Engine().Resolve(nullptr), Tamsel::InvalidOperationError);

    // Static, so they still answer after the shaper above is disposed. A count of exactly one
    // fails on a duplicate as well as on a missing entry.
    const auto families = Tamsel::TextShaper::Families();
    EXPECT_EQ(std::count(families.begin(), families.end(), "Inter"), 1);
    const auto faces = Tamsel::TextShaper::Faces("Inter");
    for (const char* face : {"Inter-Regular", "Inter-Medium", "Inter-SemiBold"}) {
        EXPECT_EQ(std::count(faces.begin(), faces.end(), Orvane::Rendering::TextEngine::FamilyFace{"Inter", face}), 1)
            << face;
    }
    EXPECT_EQ(Tamsel::TextShaper::AcquireFontManager(), Tamsel::TextShaper::AcquireFontManager());

    const auto budget = Tamsel::TextShaper::CreateBudget();
    // Reserving exactly the cap is allowed; the next single unit goes over it and throws.
    budget->Reserve(Orvane::Core::OperationAccounting::Cap);
    EXPECT_THROW(budget->Reserve(1), Tamsel::TamselError);
}

}
