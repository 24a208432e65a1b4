// Choosing the font of a text element among the built-in faces and the system's fonts.
#include "FontTestSupport.h"

#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "rendering/text/FontBytes.h"

namespace {

using namespace FontTests;
using Orvane::Core::Json;
using FamilyFace = Orvane::Rendering::TextEngine::FamilyFace;

// A system with the DejaVu fonts and no Inter.
class TextEngineResolve : public ::testing::Test {
protected:
    // Members initialise in declaration order, so the folder must exist before the session is made
    // from its source, and the session before the engine pointer is taken from it. Reordering
    // these three would read members that are not built yet.
    FontconfigFolder fonts = DejaVuFonts();
    std::unique_ptr<Orvane::Rendering::RenderingSession> session = MakeSession(fonts.Source());
    Orvane::Rendering::TextEngine* engine = &session->Engine();

    // Names the chosen file by its content: the hash of the resolved font can be compared with the
    // hash of a font file on disk, whatever path or name the engine used.
    std::string ResolvedHash(const Json& element) { return engine->Resolve(&element)->Hash(); }
    std::string SystemFile(const char* name) { return FileHash(fonts.Fonts() / name); }
};

// Checks both the code and the field of the failure. Resolving without an exception is recorded as
// a failure too, and an exception of another type leaves the helper and fails the test that called
// it.
void ExpectFailure(Orvane::Rendering::TextEngine& engine, const Json& element, const std::string& code,
                   const std::string& field)
{
    try {
        engine.Resolve(&element);
        ADD_FAILURE() << "no failure";
    } catch (const Tamsel::TamselError& error) {
        EXPECT_EQ(error.Code(), code);
        EXPECT_EQ(error.Field(), field);
    }
}

TEST_F(TextEngineResolve, FallsBackToTheDefaultFontWithoutFailing)
{
    const auto& defaultHash = engine->DefaultFont().Hash();
    // Each element reaches the default font for a different reason: members absent or null, a
    // family nobody has, a face its family lacks, or style flags without a system style to answer
    // them.
    const Json cases[] = {
        Json::object(),
        Json{{"fontFamily", nullptr}, {"fontName", nullptr}},
        Element("Inter", "Inter-Regular"),
        Json{{"fontFamily", "Nowhere Sans"}},
        Element("Nowhere Sans", "NowhereSans-Regular"),
        // The family is installed but does not offer the face.
        Element("DejaVu Sans", "DejaVuSans-Light"),
        Element("DejaVu Sans", "DejaVuSansMono"),
        // Without a face the default face is asked for, which a system family does not offer.
        Json{{"fontFamily", "DejaVu Sans"}, {"bold", true}},
        // The built-in family is not switched by style flags unless the system has it.
        Json{{"fontFamily", "Inter"}, {"bold", true}},
        Json{{"fontFamily", "Inter"}, {"fontName", "Inter-Regular"}, {"bold", true}, {"italic", true}},
        // Faces outside the built-in ones are not offered by a system without Inter.
        Element("Inter", "Inter-Bold"),
    };
    EXPECT_EQ(engine->Resolve(nullptr)->Hash(), defaultHash);
    for (const auto& element : cases) {
        SCOPED_TRACE(element.dump());
        // Comparing addresses is stricter than comparing hashes: the result must be the default
        // font object itself, not a second copy loaded from the same file.
        EXPECT_EQ(engine->Resolve(&element).get(), &engine->DefaultFont());
    }
    // Falling back adds nothing to the count of resolved fonts, even after all the elements above.
    EXPECT_EQ(engine->ResolvedFontCount(), 0u);
}

TEST_F(TextEngineResolve, LoadsTheBuiltInFacesOnceFromTheResourceFolder)
{
    // Inter-Regular is left out because it resolves to the default font, as the test above shows,
    // and so would not add to the count checked at the end.
    for (const char* face : {"Inter-Medium", "Inter-SemiBold"}) {
        SCOPED_TRACE(face);
        const auto element = Element("Inter", face);
        const auto first = engine->Resolve(&element);
        EXPECT_EQ(first->Hash(), FileHash(ShippedResources / (std::string(face) + ".ttf")));
        // The hash shows which file was read; the PostScript name shows that this file really
        // holds the face that was asked for.
        EXPECT_STREQ(FT_Get_Postscript_Name(first->Typeface().Face()), face);
        // The second call must return the same object, so the face is kept after its first use.
        EXPECT_EQ(engine->Resolve(&element), first);
    }
    // Four calls for two faces leave two fonts.
    EXPECT_EQ(engine->ResolvedFontCount(), 2u);
}

TEST_F(TextEngineResolve, FailsForTheFamilyNamedAsItsFaceWhenTheSystemHasNoInter)
{
    // A face named like its family is the exception to the fallback: Inter-Bold quietly becomes
    // the default font on this same system, while Inter fails. The field of this error carries the
    // name asked for, not the name of a JSON member.
    ExpectFailure(*engine, Element("Inter", "Inter"), "FONT_MISSING", "Inter");
}

TEST_F(TextEngineResolve, LoadsSystemFacesByPostScriptNameOrFamilyName)
{
    EXPECT_EQ(ResolvedHash(Element("DejaVu Sans", "DejaVuSans-Oblique")), SystemFile("DejaVuSans-Oblique.ttf"));
    EXPECT_EQ(ResolvedHash(Element("DejaVu Sans Mono", "DejaVuSansMono")), SystemFile("DejaVuSansMono.ttf"));
    // The face named as the family takes the family's first style.
    EXPECT_EQ(ResolvedHash(Element("DejaVu Sans", "DejaVu Sans")), SystemFile("DejaVuSans.ttf"));
    const auto element = Element("DejaVu Sans", "DejaVuSans-Oblique");
    // Both results live until the end of the expression, so equal pointers mean one shared font
    // and not an address used again.
    EXPECT_EQ(engine->Resolve(&element), engine->Resolve(&element));
}

TEST_F(TextEngineResolve, ChoosesTheFirstStyleThatAnswersBoldAndItalic)
{
    // The face column is what the element asks for and the file column what it must get.
    // DejaVuSans-Bold with only italic set gives DejaVuSans-Oblique.ttf: the flags describe the
    // wanted style completely, so the boldness of the requested face is lost.
    const struct {
        const char* family;
        const char* face;
        bool bold;
        bool italic;
        const char* file;
    } cases[] = {
        {"DejaVu Sans", "DejaVuSans", true, false, "DejaVuSans-Bold.ttf"},
        {"DejaVu Sans", "DejaVuSans", false, true, "DejaVuSans-Oblique.ttf"},
        {"DejaVu Sans", "DejaVuSans", true, true, "DejaVuSans-BoldOblique.ttf"},
        // The flags pick among all styles, whichever face was asked for.
        {"DejaVu Sans", "DejaVuSans-Bold", false, true, "DejaVuSans-Oblique.ttf"},
        {"DejaVu Sans", "DejaVu Sans", true, false, "DejaVuSans-Bold.ttf"},
        // No style answers: the requested face stays.
        {"DejaVu Sans Mono", "DejaVuSansMono", true, false, "DejaVuSansMono.ttf"},
        {"DejaVu Sans Mono", "DejaVuSansMono", false, true, "DejaVuSansMono.ttf"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.face) + (row.bold ? " bold" : "") + (row.italic ? " italic" : ""));
        auto element = Element(row.family, row.face);
        // Both flags are written in every row, so a flag that is present but false is covered
        // along with the true ones.
        element["bold"] = row.bold;
        element["italic"] = row.italic;
        EXPECT_EQ(ResolvedHash(element), SystemFile(row.file));
    }
}

TEST_F(TextEngineResolve, PassesMistypedMembersThrough)
{
    // A null family counts as absent and falls back, but a number is an error that names the
    // member.
    ExpectFailure(*engine, Json{{"fontFamily", 5}}, "INVALID_STRING", "fontFamily");
    const Json boldText{{"fontFamily", "DejaVu Sans"}, {"fontName", "DejaVuSans"}, {"bold", "yes"}};
    // Text is not converted to a flag. The test asks only that something is thrown, so the type of
    // the exception is left open.
    EXPECT_ANY_THROW(engine->Resolve(&boldText));
}

TEST(TextEngineFamilies, PutsInterAmongTheSystemFamiliesOnceInRussianOrder)
{
    auto source = std::make_shared<FakeFontSource>();
    // With no system families at all, the built-in one is still listed.
    EXPECT_EQ(Orvane::Rendering::TextEngine::Families(*source), std::vector<std::string>{"Inter"});
    // Seven entries become six names: the second Banana is dropped, and Inter, known both to the
    // system and as built-in, appears once.
    source->families = {"Яблоко", "Banana", "Inter", "арбуз", "ёж", "Banana", "Ель"};
    // Russian order puts Cyrillic before Latin and ё with е, ignoring case at first.
    EXPECT_EQ(Orvane::Rendering::TextEngine::Families(*source),
              (std::vector<std::string>{"арбуз", "ёж", "Ель", "Яблоко", "Banana", "Inter"}));
}

TEST(TextEngineFaces, GivesTheSystemStylesThenTheBuiltInFacesOfInterOnceEach)
{
    const auto dejaVu = DejaVuFonts();
    const auto noInter = dejaVu.Source();
    EXPECT_EQ(Orvane::Rendering::TextEngine::Faces("Inter", *noInter),
              (std::vector<FamilyFace>{
                  {"Inter", "Inter-Regular"}, {"Inter", "Inter-Medium"}, {"Inter", "Inter-SemiBold"}}));
    // The order is part of the result. DejaVuSans comes first here, and it is also the file chosen
    // when the face is named like the family.
    EXPECT_EQ(Orvane::Rendering::TextEngine::Faces("DejaVu Sans", *noInter),
              (std::vector<FamilyFace>{{"DejaVu Sans", "DejaVuSans"},
                                       {"DejaVu Sans", "DejaVuSans-Oblique"},
                                       {"DejaVu Sans", "DejaVuSans-Bold"},
                                       {"DejaVu Sans", "DejaVuSans-BoldOblique"}}));
    // An unknown family gives an empty list rather than a failure.
    EXPECT_TRUE(Orvane::Rendering::TextEngine::Faces("Nowhere Sans", *noInter).empty());

    const FontconfigFolder withInter{InterFolder / "Inter-Regular.otf", InterFolder / "Inter-Bold.otf"};
    // Inter-Regular is offered by both sides and keeps its place among the system styles.
    // Inter-Bold comes from the system alone, and the built-in faces not yet listed follow at the
    // end.
    EXPECT_EQ(Orvane::Rendering::TextEngine::Faces("Inter", *withInter.Source()),
              (std::vector<FamilyFace>{{"Inter", "Inter-Regular"},
                                       {"Inter", "Inter-Bold"},
                                       {"Inter", "Inter-Medium"},
                                       {"Inter", "Inter-SemiBold"}}));
}

TEST(TextEngineFaces, SkipsStylesThatCannotBeMadeAndNamesNamelessOnesByTheFamily)
{
    FakeFontSource source;
    Orvane::Rendering::SystemTypeface nameless;
    nameless.family = "Plain";
    Orvane::Rendering::SystemTypeface named = nameless;
    named.postScriptName = "Plain-Bold";
    // Four styles give two faces: the empty one is skipped, the nameless one takes the name Plain,
    // Plain-Bold keeps its own, and the last repeats the first.
    source.styles["Plain"] = {std::nullopt, nameless, named, nameless};
    EXPECT_EQ(Orvane::Rendering::TextEngine::Faces("Plain", source),
              (std::vector<FamilyFace>{{"Plain", "Plain"}, {"Plain", "Plain-Bold"}}));
}

TEST(TextEngineResolveWithInstalledInter, SwitchesTheBuiltInFamilyOnlyThroughTheSystemStyles)
{
    const FontconfigFolder fonts{InterFolder / "Inter-Regular.otf", InterFolder / "Inter-Bold.otf",
                                 InterFolder / "Inter-Italic.otf"};
    const auto session = MakeSession(fonts.Source());
    auto* engine = &session->Engine();
    // The same element falls back to the default font on a system without Inter; here the
    // installed bold style answers the flag.
    const Json bold{{"fontFamily", "Inter"}, {"bold", true}};
    EXPECT_EQ(engine->Resolve(&bold)->Hash(), FileHash(fonts.Fonts() / "Inter-Bold.otf"));
    const Json italic{{"fontFamily", "Inter"}, {"fontName", "Inter-SemiBold"}, {"italic", true}};
    // The italic flag wins over the requested Inter-SemiBold, so the result is the installed
    // italic and not a built-in face.
    EXPECT_EQ(engine->Resolve(&italic)->Hash(), FileHash(fonts.Fonts() / "Inter-Italic.otf"));
    // Without flags the built-in faces are used even though the system has the family.
    const auto regular = Element("Inter", "Inter-Regular");
    // The installed Inter-Regular.otf has the requested name as well, yet the default font object
    // is returned.
    EXPECT_EQ(engine->Resolve(&regular).get(), &engine->DefaultFont());
    const auto semiBold = Element("Inter", "Inter-SemiBold");
    EXPECT_EQ(engine->Resolve(&semiBold)->Hash(), FileHash(ShippedResources / "Inter-SemiBold.ttf"));
    // Now the family named as its face exists.
    const auto named = Element("Inter", "Inter");
    // The counterpart of the FONT_MISSING case: with the family installed, the name stands for its
    // regular file.
    EXPECT_EQ(engine->Resolve(&named)->Hash(), FileHash(fonts.Fonts() / "Inter-Regular.otf"));
}

}
