// The installed fonts as Fontconfig lists them, from a configuration of known fonts only.
#include "FontTestSupport.h"

#include "core/json/Json.h"

#include <algorithm>

namespace {

using namespace FontTests;

TEST(FontconfigFontSource, ListsOnlyTheConfiguredFonts)
{
    const auto folder = DejaVuFonts();
    const auto source = folder.Source();
    // A copy, because the list is sorted for the comparison: the order of the family names is not
    // part of what is tested. Five font files give two names, as the four Sans styles share one
    // family.
    auto families = source->FamilyNames();
    std::sort(families.begin(), families.end());
    EXPECT_EQ(families, (std::vector<std::string>{"DejaVu Sans", "DejaVu Sans Mono"}));
}

TEST(FontconfigFontSource, GivesStylesLightestFirstAndUprightFirst)
{
    const auto folder = DejaVuFonts();
    // The source is a temporary that may go at the end of this statement, so the styles are copied
    // rather than bound by reference.
    const auto styles = folder.Source()->Styles("DejaVu Sans");
    // Weight decides first, then upright before slanted. DejaVuFonts names Bold before Oblique, so
    // this is not simply the order of its list.
    const struct {
        const char* postScriptName;
        const char* file;
        int weight;
        bool slanted;
    } expected[] = {
        {"DejaVuSans", "DejaVuSans.ttf", 400, false},
        {"DejaVuSans-Oblique", "DejaVuSans-Oblique.ttf", 400, true},
        {"DejaVuSans-Bold", "DejaVuSans-Bold.ttf", 700, false},
        {"DejaVuSans-BoldOblique", "DejaVuSans-BoldOblique.ttf", 700, true},
    };
    // Fatal, because the loop indexes expected by the size of styles.
    ASSERT_EQ(styles.size(), std::size(expected));
    for (std::size_t i = 0; i < styles.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(styles[i].has_value());
        EXPECT_EQ(styles[i]->family, "DejaVu Sans");
        EXPECT_EQ(styles[i]->postScriptName, expected[i].postScriptName);
        // The path must lead to the copy in the test's folder, not to the font installed on the
        // machine.
        EXPECT_EQ(styles[i]->file, folder.Fonts() / expected[i].file);
        EXPECT_EQ(styles[i]->weight, expected[i].weight);
        EXPECT_EQ(styles[i]->slanted, expected[i].slanted);
        EXPECT_EQ(styles[i]->faceIndex, 0);
    }
}

TEST(FontconfigFontSource, MatchesFamilyNamesExactly)
{
    const auto folder = DejaVuFonts();
    const auto source = folder.Source();
    // Fontconfig alone would match these regardless of case and blanks.
    EXPECT_TRUE(source->Styles("dejavu sans").empty());
    // An unknown name gives an empty list, not an error or a substitute family. Inter below is
    // unknown here even on a machine that has it installed, since the configuration lists only the
    // DejaVu copies.
    EXPECT_TRUE(source->Styles("DejaVuSans").empty());
    EXPECT_TRUE(source->Styles("Inter").empty());
    EXPECT_EQ(source->Styles("DejaVu Sans Mono").size(), 1u);
}

// Both failures come from the constructor: one file has unclosed elements, the other was never
// written.
TEST(FontconfigFontSource, FailsForAConfigurationItCannotLoad)
{
    const TempFolder folder;
    WriteText(fs::path(folder.Path()) / "broken.conf", "<fontconfig><dir>");
    EXPECT_THROW(Orvane::Rendering::FontconfigFontSource(fs::path(folder.Path()) / "broken.conf"), std::runtime_error);
    EXPECT_THROW(Orvane::Rendering::FontconfigFontSource(fs::path(folder.Path()) / "absent.conf"), std::runtime_error);
}

}
