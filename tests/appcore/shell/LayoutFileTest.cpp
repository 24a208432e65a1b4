// The layout file on disk and the window's model over it: defaults and the first save, saves that
// start from the file as read, every setter read back at the next start, and a file that does not
// load set aside so that the user's arrangement is kept again from then on.
#include "ProfileFileTestSupport.h"
#include "appcore/host/faults/AppFaults.h"
#include "appcore/shell/EditorLayoutModel.h"
#include "appcore/shell/LayoutContent.h"
#include "core/services/TamselError.h"
#include "documents/publication/RunningCopyGuard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

// A layout as the window writes it, with the arrangement the tests load.
Json StoredLayout()
{
    // The defaults written over an empty document, so a model that loads this holds the same
    // values as EditorLayout {}.
    return LayoutDocument(Json::object(), EditorLayout {});
}

EditorLayout LayoutWithLeftHidden()
{
    EditorLayout layout;
    layout.leftVisible = false;
    return layout;
}

class LayoutFileOnDisk : public ProfileFileTests::ProfileFolderTest {
protected:
    LayoutFileOnDisk() : ProfileFolderTest("layout-tests") {}

    std::string Path() const { return folder.Path("editor-layout.json"); }
    std::string Write(const std::string& text) const { return folder.Write("editor-layout.json", text); }
    Json Stored() const { return Json::parse(TempFolder::Read(Path())); }

    // The one name the file was set aside under.
    std::string AsideName() const
    {
        // Expectations rather than assertions, since gtest's ASSERT macros need a function
        // returning void; an empty folder then yields an empty name instead of an index past the
        // end. Only the beginning of the name is checked, so callers take the full name from the
        // result.
        const auto names = folder.NamesWithoutLocks();
        EXPECT_EQ(names.size(), 1U);
        const std::string name = names.empty() ? std::string() : names[0];
        EXPECT_TRUE(name.starts_with("editor-layout.json.unreadable-")) << name;
        return name;
    }
};

TEST_F(LayoutFileOnDisk, NoFileGivesTheDefaultsAndTheFirstSaveMakesTheFolder)
{
    // The profile folder does not exist yet. A missing file is no load failure, and loading
    // creates nothing in its place.
    const std::string path = folder.Path("profile/editor-layout.json");
    EditorLayoutModel model(path);
    EXPECT_FALSE(model.Load());
    EXPECT_EQ(model.Values(), EditorLayout {});
    EXPECT_TRUE(folder.NamesWithoutLocks().empty());

    EXPECT_FALSE(model.SetPanelVisible(PanelSide::Left, false));
    EXPECT_EQ(TempFolder::Read(path), LayoutDocument(Json::object(), LayoutWithLeftHidden()).dump());
}

TEST_F(LayoutFileOnDisk, EverySetterIsReadBackAtTheNextStartAndResetKeepsBlocksAndToolbar)
{
    EditorLayoutModel model(Path());
    ASSERT_FALSE(model.Load());
    // Widths are clamped as they are set, not only when read: the compact left 1000 becomes 300
    // and the ordinary right 10 becomes 180, while 250.5 keeps its fraction.
    model.SetPanelWidth(PanelSide::Left, PanelDensity::Compact, 1000);
    model.SetPanelWidth(PanelSide::Right, PanelDensity::Compact, 250.5);
    model.SetPanelWidth(PanelSide::Left, PanelDensity::Ordinary, 300);
    model.SetPanelWidth(PanelSide::Right, PanelDensity::Ordinary, 10);
    model.SetPanelVisible(PanelSide::Right, false);
    // The order of these four calls matters. Closing the right panel's sections also closes ziver,
    // opened just before, and nested.sheet.used stays open because it is opened last.
    model.SetPanelSectionsOpen(PanelSide::Left, false);
    model.SetSectionOpen("ziver", true);
    model.SetPanelSectionsOpen(PanelSide::Right, false);
    model.SetSectionOpen("nested.sheet.used", true);
    model.SetRightOrder({"barcode", "text", "graphics", "transform", "ziver"});
    model.SetLeftBlocks({"left.variables", "left.integrations", "left.layers"});
    model.SetToolbar({{"editor.toolbar.save", false}, {"editor.toolbar.print", true}});

    EditorLayout expected;
    expected.compactLeft = 300;
    expected.compactRight = 250.5;
    expected.left = 300;
    expected.right = 180;
    expected.rightVisible = false;
    for (SectionFold& section : expected.sections) {
        section.open = section.key == "nested.sheet.used";
    }
    expected.rightOrder = {"barcode", "text", "graphics", "transform", "ziver"};
    expected.leftBlocks = {"left.variables", "left.integrations", "left.layers"};
    expected.toolbar = {{"editor.toolbar.save", false}, {"editor.toolbar.print", true}};
    EXPECT_EQ(model.Values(), expected);
    // A second model has nothing but the disk to go by, so equal values show that the whole layout
    // reached the file.
    EditorLayoutModel next(Path());
    ASSERT_FALSE(next.Load());
    EXPECT_EQ(next.Values(), expected);

    // A caller's fault changes nothing.
    EXPECT_THROW(model.SetSectionOpen("shadow", true), std::invalid_argument);
    // One key short. A stored order like this is passed over for the built-in one, but from a
    // caller it is an error.
    EXPECT_THROW(model.SetRightOrder({"barcode", "text", "graphics", "transform"}), std::invalid_argument);
    // Three keys as required, but left.layers stands twice and left.integrations is missing.
    EXPECT_THROW(model.SetLeftBlocks({"left.layers", "left.layers", "left.variables"}), std::invalid_argument);
    EXPECT_EQ(model.Values(), expected);

    model.Reset();
    EditorLayout reset;
    reset.leftBlocks = expected.leftBlocks;
    reset.toolbar = expected.toolbar;
    EXPECT_EQ(model.Values(), reset);
    // Reset saves by itself: no setter is called between it and this load.
    EditorLayoutModel afterReset(Path());
    ASSERT_FALSE(afterReset.Load());
    EXPECT_EQ(afterReset.Values(), reset);
}

TEST_F(LayoutFileOnDisk, ASaveStartsFromTheFileAsRead)
{
    Write(R"({"version":1,"Schema":null,"sheetPreviewHeight":140,"left":5000,"right":10,"leftVisible":true,)"
          R"("rightVisible":true,"sections":{"no.such.section":true,"text":true}})");
    EditorLayoutModel model(Path());
    ASSERT_FALSE(model.Load());
    EXPECT_EQ(model.Values().left, 420);
    EXPECT_EQ(model.Values().right, 180);

    model.SetPanelVisible(PanelSide::Right, false);
    // A second save in a row, so the members the window does not know have to survive more than
    // one.
    model.SetSectionOpen("text", false);
    const Json stored = Stored();
    EXPECT_FALSE(stored.contains("sheetPreviewHeight"));
    EXPECT_EQ(stored.begin().key(), "version");
    EXPECT_EQ(stored["Schema"], nullptr);
    // Written as clamped from 5000 although no width was set, since a save writes the whole layout
    // over the document read.
    EXPECT_EQ(stored["left"], 420.0);
    EXPECT_EQ(stored["rightVisible"], false);
    EXPECT_EQ(stored["sections"]["no.such.section"], true);
    EXPECT_EQ(stored["sections"]["text"], false);
}

TEST_F(LayoutFileOnDisk, AFileThatDoesNotLoadIsSetAsideAndSavingStartsAfresh)
{
    const std::string compact = StoredLayout().dump();
    // Trailing spaces leave the JSON valid, so size alone decides. The size must not be below the
    // text's own length, as the subtraction is unsigned and would wrap.
    const auto padded = [&](std::size_t size) { return compact + std::string(size - compact.size(), ' '); };
    const auto with = [](const std::string& key, const Json& value) {
        return ProfileFileTests::WithMember(StoredLayout(), key, value).dump();
    };
    // Five keys, as many as the right order has, but ziver twice and barcode missing. A repetition
    // makes the whole file fail, unlike an order of distinct wrong keys, which is only passed
    // over.
    const Json repeated {"ziver", "transform", "graphics", "text", "ziver"};
    Json sixtyFive = Json::array();
    for (int i = 0; i < 65; ++i) {
        sixtyFive.push_back("key" + std::to_string(i));
    }
    struct Row {
        const char* Name;
        std::string Text;
        // The load error; none when the file loads.
        std::optional<std::string> Reason;
    };
    const Row rows[] = {
        {"version 2", with("version", Json(2)), std::string(LayoutVersionText)},
        {"unknown key", with("theme", Json("Dark")), std::string(LayoutUnknownText)},
        {"no leftVisible", ProfileFileTests::WithMember(StoredLayout(), "leftVisible", std::nullopt).dump(),
            "INVALID_BOOLEAN: leftVisible"},
        {"repeated order key", with("rightOrder", repeated), std::string(LayoutOrderText)},
        {"65 order keys", with("leftOrder", sixtyFive), std::string(LayoutOrderText)},
        // Beyond a double: refused by the reader before the validator sees it.
        {"left 1e999", R"({"left":1e999,"right":370,"leftVisible":true,"rightVisible":true})",
            "[json.exception.out_of_range.406] number overflow parsing '1e999'"},
        {"8,193 bytes", padded(8193), "Настройки превышают предел"},
        {"8,192 bytes", padded(8192), std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        // Clears the set-aside file of the previous row, as AsideName expects a single name in the
        // folder.
        std::filesystem::remove_all(folder.Path());
        Write(row.Text);
        EditorLayoutModel model(Path());
        const auto failure = model.Load();
        EXPECT_EQ(model.Values(), EditorLayout {});
        // Moving the bad file away is what keeps saving possible; one that stays in place blocks
        // it.
        EXPECT_TRUE(model.Writable());
        if (!row.Reason) {
            EXPECT_FALSE(failure);
            EXPECT_EQ(folder.NamesWithoutLocks(), std::vector<std::string> {"editor-layout.json"});
            continue;
        }
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->message, LayoutFile::LoadFailedText);
        // The message is the same for each failing row; the reason carries the text of the check
        // that refused the file.
        EXPECT_EQ(failure->reason, *row.Reason);

        // Moved aside unchanged; the next change is kept in a fresh file.
        const std::string aside = AsideName();
        EXPECT_EQ(TempFolder::Read(folder.Path(aside)), row.Text);
        model.SetPanelVisible(PanelSide::Left, false);
        // The save starts from an empty document, so nothing of the refused one, such as its
        // version 2 or its theme, comes over.
        EXPECT_EQ(Stored(), LayoutDocument(Json::object(), LayoutWithLeftHidden()));
        EXPECT_EQ(TempFolder::Read(folder.Path(aside)), row.Text);
    }
}

TEST_F(LayoutFileOnDisk, ASoundFileWhosePreviousGenerationCannotBeReadIsKept)
{
    EditorLayout wide;
    wide.left = 400;
    const std::string current = LayoutDocument(Json::object(), wide).dump();
    Write(current);
    const std::string previous = current + std::string(8193 - current.size(), ' ');
    folder.Write("editor-layout.json.previous", previous);

    EditorLayoutModel model(Path());
    // The current file alone decides the result of the load; a previous generation one byte over
    // the limit is set aside without being reported here.
    EXPECT_FALSE(model.Load());
    EXPECT_EQ(model.Values(), wide);
    const auto names = folder.NamesWithoutLocks();
    ASSERT_EQ(names.size(), 2U);
    EXPECT_EQ(names[0], "editor-layout.json");
    EXPECT_TRUE(names[1].starts_with("editor-layout.json.previous.unreadable-")) << names[1];
    EXPECT_EQ(TempFolder::Read(folder.Path(names[1])), previous);

    model.SetPanelVisible(PanelSide::Right, false);
    // Still 400, so saving goes on from the file that was kept and not from the default of 270.
    EXPECT_EQ(Stored()["left"], 400.0);
    EXPECT_EQ(Stored()["rightVisible"], false);
}

TEST_F(LayoutFileOnDisk, AFileThatCannotBeSetAsideBlocksSavingForTheRun)
{
    const std::string damaged = ProfileFileTests::WithMember(StoredLayout(), "version", Json(2)).dump();
    Write(damaged);
    {
        // Another copy of the program writing its layout.
        const auto held = RunningCopyGuard::Lock(Path(), folder.Path(), Path() + ".lock");
        // The lock outlives this model, as held is destroyed after it at the end of the block, so
        // it stands during both the load and the refused save.
        EditorLayoutModel model(Path());
        const auto failure = model.Load();
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->message, LayoutFile::LoadFailedText);
        EXPECT_FALSE(model.Writable());
        EXPECT_TRUE(AppFaults::Last());
        // Caught by hand because the text is checked as well as the type; reaching ADD_FAILURE
        // means that nothing was thrown.
        try {
            model.SetPanelVisible(PanelSide::Left, false);
            ADD_FAILURE() << "saved";
        } catch (const InvalidDataError& refusal) {
            EXPECT_EQ(refusal.what(), LayoutFile::LoadFailedText);
        }
        // The window still shows the change.
        EXPECT_FALSE(model.Values().leftVisible);
        // Neither moved nor overwritten: a save that went through would have replaced the user's
        // arrangement with no copy set aside.
        EXPECT_EQ(folder.NamesWithoutLocks(), std::vector<std::string> {"editor-layout.json"});
        EXPECT_EQ(TempFolder::Read(Path()), damaged);
    }
    // The next start sets it aside.
    EditorLayoutModel next(Path());
    // Loading fails again, as the file is still damaged, but with the lock released it can be
    // moved and saving is open.
    EXPECT_TRUE(next.Load());
    EXPECT_TRUE(next.Writable());
    next.SetPanelVisible(PanelSide::Left, false);
    EXPECT_EQ(Stored(), LayoutDocument(Json::object(), LayoutWithLeftHidden()));
}

TEST_F(LayoutFileOnDisk, AFailedSaveKeepsTheChangeInForce)
{
    Write(StoredLayout().dump());
    EditorLayoutModel model(Path());
    ASSERT_FALSE(model.Load());
    // Another copy saved its own arrangement since.
    const std::string theirs = LayoutDocument(Json::object(), LayoutWithLeftHidden()).dump();
    // Written past the model, which still holds the document it read; saving over this would
    // silently undo the other copy's change.
    Write(theirs);
    EXPECT_THROW(model.SetPanelVisible(PanelSide::Right, false), InvalidDataError);
    // Memory and disk now differ on purpose: the model keeps the user's change and the file keeps
    // the other copy's layout.
    EXPECT_FALSE(model.Values().rightVisible);
    EXPECT_EQ(TempFolder::Read(Path()), theirs);
}

TEST_F(LayoutFileOnDisk, SavingBeforeLoadingIsRefused)
{
    EditorLayoutModel model(Path());
    try {
        model.SetPanelVisible(PanelSide::Left, false);
        ADD_FAILURE() << "saved";
    } catch (const InvalidOperationError& refusal) {
        // A different type from the refusal after a failed load, since here it is the caller who
        // skipped Load.
        EXPECT_EQ(refusal.what(), LayoutFile::NotLoadedText);
    }
    EXPECT_TRUE(folder.NamesWithoutLocks().empty());
}

}
}
