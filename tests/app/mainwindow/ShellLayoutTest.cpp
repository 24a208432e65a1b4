// The window's arrangement kept in editor-layout.json across restarts, and a damaged file set
// aside with the defaults in force and saved again. Real clicks offscreen.
#include "ShellFixture.h"

#include "../DialogTestSupport.h"
#include "appcore/shell/LayoutFile.h"
#include "core/json/Json.h"
#include "mainwindow/arrangement/EditorArrangement.h"
#include "mainwindow/toolbar/EditorToolbar.h"
#include "support/Files.h"
#include "toolkit/buttons/UButton.h"

#include <fstream>

namespace {

using Element = DialogTestSupport::DialogFixture;
using Orvane::Core::Json;

// Each test drives a shell on the fixture's profile folder, destroys it by leaving its scope and
// builds a second one to see which arrangement came back from disk. LayoutPath names the file that
// links the two, so a test can also read or write it directly between them.
class ShellLayoutTest : public ShellFixture {
protected:
    std::string LayoutPath() const { return profile.Path() + "/editor-layout.json"; }
};

TEST_F(ShellLayoutTest, HiddenPanelsAndFoldedSectionsSurviveARestart)
{
    {
        const auto shell = Shell();
        EXPECT_TRUE(shell->Toolbar().Button("left")->Selected());
        Click(shell->Toolbar().Button("right"));
        EXPECT_FALSE(shell->Toolbar().Button("right")->Selected());
        Click(Element::Button(*shell, "editor.left.layers.header"));
        EXPECT_TRUE(shell->ErrorText().isEmpty()) << shell->ErrorText().toStdString();
    }
    // The first shell is gone by now, so this is what the next start will find.
    const Json stored = Json::parse(TestSupport::ReadFile(LayoutPath()));
    EXPECT_FALSE(stored.at("rightVisible").get<bool>());
    EXPECT_FALSE(stored.at("sections").at("left.layers").get<bool>());

    const auto shell = Shell();
    EXPECT_FALSE(shell->Arrangement().Values().rightVisible);
    EXPECT_FALSE(shell->Toolbar().Button("right")->Selected());
    EXPECT_TRUE(shell->Toolbar().Button("left")->Selected());
    EXPECT_FALSE(shell->Arrangement().Values().sections.at(1).open) << shell->Arrangement().Values().sections.at(1).key;
    Click(shell->Toolbar().Button("right"));
    EXPECT_TRUE(shell->Toolbar().Button("right")->Selected());
    // Read while the shell is still alive, so the save must not wait for the window to be
    // destroyed.
    EXPECT_TRUE(Json::parse(TestSupport::ReadFile(LayoutPath())).at("rightVisible").get<bool>());
}

TEST_F(ShellLayoutTest, ADamagedFileIsSetAsideOnceAndTheArrangementIsKeptAgain)
{
    // Well-formed JSON, but with an unexpected key and no sections. Its left of 300 differs from
    // the default 270, so a partly applied file would show below.
    const std::string damaged = R"({"left": 300, "right": 300, "leftVisible": true, "rightVisible": true, "what": 1})";
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the shell starts.
    std::ofstream(LayoutPath(), std::ios::binary) << damaged;
    {
        const auto shell = Shell();
        EXPECT_EQ(shell->ErrorText().toStdString(), std::string(Tamsel::LayoutFile::LoadFailedText));
        EXPECT_EQ(shell->Arrangement().Values().left, 270) << "the defaults are in force";
        // Hiding the left panel gives the next start a value that neither the damaged file nor the
        // defaults hold.
        Click(shell->Toolbar().Button("left"));
        EXPECT_TRUE(shell->ErrorText().isEmpty()) << shell->ErrorText().toStdString();
    }
    bool setAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(profile.Path())) {
        // The copy is recognised by its bytes, whatever its name; the layout path is left out so
        // that an untouched file does not count.
        setAside = setAside || (entry.path() != LayoutPath() && TestSupport::ReadFileOrEmpty(entry.path().string()) == damaged);
    }
    EXPECT_TRUE(setAside) << "the damaged bytes are kept beside the file";

    const auto shell = Shell();
    EXPECT_TRUE(shell->ErrorText().isEmpty()) << shell->ErrorText().toStdString();
    EXPECT_FALSE(shell->Arrangement().Values().leftVisible);
    EXPECT_FALSE(shell->Toolbar().Button("left")->Selected());
}

}
