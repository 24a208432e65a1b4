// The toolbar row customised through its two pickers (real keys), its order and hidden buttons
// kept in editor-layout.json across restarts, the short captions under the buttons (at the start and
// switched from the settings window), and the units lengths are shown in. Offscreen.
#include "ShellFixture.h"

#include "core/json/Json.h"
#include "mainwindow/arrangement/EditorArrangement.h"
#include "mainwindow/settings/WindowSettings.h"
#include "mainwindow/toolbar/EditorToolbar.h"
#include "support/Files.h"
#include "toolkit/buttons/UButton.h"
#include "updates/ShellUpdates.h"

#include <fstream>

namespace {

using Element = DialogTestSupport::DialogFixture;
using Orvane::Core::Json;

// The row as built: "|" for a separator.
const std::vector<std::string> ShellBuiltInToolbar = {"new", "open", "save", "export", "|", "ready-templates", "prepare",
    "print-window", "print-express", "|", "guides", "rulers", "grid", "|", "zoomOut", "zoomIn", "fit", "|", "left",
    "right"};

// The tests look at the toolbar from two sides: Row reads the live widgets and StoredToolbar reads
// the file on disk. The file holds no separators, so a row goes through Buttons before the two are
// compared. A restart is played by building a second Shell() on the same profile once the scope of
// the first has closed.
class ShellToolbarTest : public ShellFixture {
protected:
    std::string LayoutPath() const { return profile.Path() + "/editor-layout.json"; }

    // The row's children in order by their ids after "editor.toolbar.", "|" for a separator; the
    // shown ones also stand in that order on screen.
    static std::vector<std::string> Row(TamselShell& shell)
    {
        std::vector<std::string> row;
        // Starts below zero so that a first button standing at x = 0 still passes the strict
        // comparison.
        int lastX = -1;
        for (QWidget* child : shell.Toolbar().Strip()) {
            if (child == nullptr) {
                row.emplace_back("|");
                continue;
            }
            // Only the part after the prefix is kept, so "editor.toolbar.save" becomes "save".
            // Each entry that is not null has to be a UButton.
            const std::string& id = dynamic_cast<Tamsel::UButton*>(child)->Descriptor().Id;
            row.push_back(id.substr(std::string("editor.toolbar.").size()));
            // A hidden button keeps its place in the returned list but is left out of the position
            // check. isVisibleTo asks about the button relative to the window, so the answer does
            // not depend on the window itself being on screen.
            if (child->isVisibleTo(&shell)) {
                const int x = child->mapTo(&shell, QPoint()).x();
                EXPECT_GT(x, lastX) << row.back() << " is out of its place on screen";
                lastX = x;
            }
        }
        return row;
    }

    // The stored toolbar list as "id" for a shown and "-id" for a hidden button.
    std::vector<std::string> StoredToolbar() const
    {
        // Read from disk on each call, so it shows what was really saved. A missing "toolbar",
        // "id" or "visible" makes at() throw, which fails the test.
        std::vector<std::string> stored;
        const Json layout = Json::parse(TestSupport::ReadFile(LayoutPath()));
        for (const Json& entry : layout.at("toolbar")) {
            const std::string id = entry.at("id").get<std::string>().substr(std::string("editor.toolbar.").size());
            stored.push_back(entry.at("visible").get<bool>() ? id : "-" + id);
        }
        return stored;
    }

    // The button lies whole inside the toolbar bar.
    static bool InBar(TamselShell& shell, const QWidget& button)
    {
        QWidget* bar = Element::Element(shell, "editor.toolbar.root");
        return bar->rect().contains(QRect(button.mapTo(bar, QPoint()), button.size()));
    }

    // Takes the row by value, so the caller's list keeps its separators.
    static std::vector<std::string> Buttons(std::vector<std::string> row)
    {
        std::erase(row, "|");
        return row;
    }

    // Has to run before Shell(), since the window takes the stored order at its start. Every
    // listed button is written as visible, and the ids are not checked, so a test can name one
    // that no button has.
    void StoreToolbar(const std::vector<std::string>& ids) const
    {
        Json layout = Json::parse(R"({"left": 270, "right": 370, "leftVisible": true, "rightVisible": true})");
        layout["toolbar"] = Json::array();
        for (const std::string& id : ids) {
            layout["toolbar"].push_back(Json {{"id", "editor.toolbar." + id}, {"visible", true}});
        }
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a window reads it.
        std::ofstream(LayoutPath(), std::ios::binary) << layout.dump();
    }

    // The customisation run with real keys: the button typed by its title, then the action.
    static void Customize(TamselShell& shell, const std::string& id, const QString& action)
    {
        const QString title = shell.Toolbar().Button(id)->Ziver();
        // The command stays suspended while its pickers are open, so both are answered before
        // anything waits for its end. Waiting first would block on a picker nobody answers. The
        // second picker is found by the button's own title, which is why the title is read from
        // the button beforehand.
        QCoro::Task<> task = StartCommand(shell, "toolbar");
        Choose(shell, QStringLiteral("Панель инструментов"), title);
        Choose(shell, title, action);
        ASSERT_TRUE(DialogTestSupport::Completes(task));
        // The task is already complete here; waitFor passes on an exception the command may have
        // ended with.
        QCoro::waitFor(task);
        Settle();
        EXPECT_TRUE(shell.ErrorText().isEmpty()) << shell.ErrorText().toStdString();
    }
};

TEST_F(ShellToolbarTest, AMovedAndAHiddenButtonSurviveARestart)
{
    std::vector<Tamsel::ToolbarButtonState> captured;
    {
        const auto shell = Shell();
        EXPECT_EQ(Row(*shell), ShellBuiltInToolbar);
        EXPECT_TRUE(InBar(*shell, *shell->Toolbar().Button("save")));
        Customize(*shell, "save", QStringLiteral("Переместить влево"));
        Customize(*shell, "rulers", QStringLiteral("Показать / скрыть"));
        EXPECT_FALSE(shell->Toolbar().Button("rulers")->isVisibleTo(shell.get()));
        std::vector<std::string> expected = ShellBuiltInToolbar;
        // Positions 1 and 2 are "open" and "save", so one step to the left gives new, save, open.
        std::swap(expected[1], expected[2]);
        EXPECT_EQ(Row(*shell), expected);
        std::vector<std::string> stored = Buttons(expected);
        // Hiding changes only the entry's flag: "rulers" stays in its place in the list, so it can
        // come back where it stood.
        stored[std::ranges::find(stored, "rulers") - stored.begin()] = "-rulers";
        EXPECT_EQ(StoredToolbar(), stored);
        captured = shell->Toolbar().CaptureOrder();
    }
    {
        const auto shell = Shell();
        EXPECT_EQ(shell->Toolbar().CaptureOrder(), captured);
        EXPECT_EQ(Row(*shell).at(1), "save");
        EXPECT_FALSE(shell->Toolbar().Button("rulers")->isVisibleTo(shell.get()));
        Customize(*shell, "rulers", QStringLiteral("Показать / скрыть"));
        EXPECT_TRUE(shell->Toolbar().Button("rulers")->isVisibleTo(shell.get()));
    }
    // With "rulers" shown again, the swap of "open" and "save" is all that still differs from the
    // built-in row.
    std::vector<std::string> shown = Buttons(ShellBuiltInToolbar);
    std::swap(shown[1], shown[2]);
    EXPECT_EQ(StoredToolbar(), shown);
}

TEST_F(ShellToolbarTest, MovesStopAtTheEndsButStillSave)
{
    const auto shell = Shell();
    // No file exists yet, so the list read below can only come from the move that went nowhere.
    ASSERT_FALSE(std::filesystem::exists(LayoutPath()));
    // "right" is the last entry and "new" the first, so neither has a neighbour to change places
    // with.
    Customize(*shell, "right", QStringLiteral("Переместить вправо"));
    EXPECT_EQ(Row(*shell), ShellBuiltInToolbar);
    EXPECT_EQ(StoredToolbar(), Buttons(ShellBuiltInToolbar));
    Customize(*shell, "new", QStringLiteral("Переместить влево"));
    EXPECT_EQ(Row(*shell), ShellBuiltInToolbar);
}

TEST_F(ShellToolbarTest, AButtonMovedPastASeparatorComesBackBesideItsNeighboursAtTheNextStart)
{
    {
        const auto shell = Shell();
        Customize(*shell, "export", QStringLiteral("Переместить вправо"));
        std::vector<std::string> expected = ShellBuiltInToolbar;
        // Position 3 is "export" and position 4 the separator after it. The move changes places
        // with the separator alone, so the list of buttons, and with it the file, reads the same
        // as before. That is why the next start puts "export" back in front of the separator.
        std::swap(expected[3], expected[4]);
        EXPECT_EQ(Row(*shell), expected);
        EXPECT_EQ(StoredToolbar(), Buttons(ShellBuiltInToolbar)) << "the buttons' order is unchanged";
    }
    const auto shell = Shell();
    EXPECT_EQ(Row(*shell), ShellBuiltInToolbar);
}

TEST_F(ShellToolbarTest, AStoredListKeepsFixedButtonsPlacesNewerButtonsAndDropsUnknownIdsAtTheNextSave)
{
    // zoomIn named first, grid missing (newer than the list), "data" names no button.
    StoreToolbar({"zoomIn", "save", "new", "open", "export", "data", "ready-templates", "prepare", "print-window",
        "print-express", "rulers", "guides", "zoomOut", "fit", "left", "right"});
    const auto shell = Shell();
    EXPECT_TRUE(shell->ErrorText().isEmpty()) << shell->ErrorText().toStdString();
    // "zoomIn" stays between "zoomOut" and "fit" although the list names it first, while "rulers"
    // before "guides" is taken from the list. "grid" comes in right after "rulers", its neighbour
    // in the built-in row. The separators, absent from the list, again close groups of 4, 4, 3 and
    // 3 buttons.
    const std::vector<std::string> restored = {"save", "new", "open", "export", "|", "ready-templates", "prepare",
        "print-window", "print-express", "|", "rulers", "grid", "guides", "|", "zoomOut", "zoomIn", "fit", "|",
        "left", "right"};
    EXPECT_EQ(Row(*shell), restored);
    EXPECT_EQ(shell->Arrangement().Values().toolbar.size(), 16U) << "kept as stored until the row changes";

    // "save" already stands first, so the move changes no order, but it does cause a save. That
    // save writes the row as shown, with "grid" in it and "data" gone.
    Customize(*shell, "save", QStringLiteral("Переместить влево"));
    EXPECT_EQ(StoredToolbar(), Buttons(restored));
}

TEST_F(ShellToolbarTest, CaptionsGrowTheToolbarAndShowUnderTheButtonsThatHaveOne)
{
    // Written before the window is built, so the captions are there from the start and not through
    // a switch.
    profile.Write("settings.json", R"({"version":1,"theme":"Light","language":"ru","units":"mm","qualityDPI":0,)"
                                   R"("outputWarnings":true,"rulers":true,"grid":false,"smart":true,)"
                                   R"("sharedSheets":true,"captions":true})");
    const auto shell = Shell();
    Settle();
    EXPECT_EQ(Element::Element(*shell, "editor.toolbar.root")->height(), 54);
    EXPECT_EQ(Element::Element(*shell, "editor.tools.root")->width(), 68) << "the tool column makes room";
    // An empty caption means the button must have none. Such a button keeps its lower height, 32
    // in the toolbar against 44 with a caption.
    const struct {
        std::string id;
        std::optional<QString> caption;
        int height;
    } cases[] = {
        {"editor.toolbar.save", QStringLiteral("Сохранить"), 44},
        {"editor.toolbar.guides", QStringLiteral("Направл."), 44},
        {"editor.toolbar.settings", QStringLiteral("Настройки"), 44},
        {"editor.tools.rectangle", QStringLiteral("Прямоуг."), 44},
        {"editor.toolbar.left", QStringLiteral("Слои"), 44},
        {"editor.toolbar.ready-templates", std::nullopt, 32},
        // Without a caption, and laid out in pairs while captions show.
        {"editor.tools.align0", std::nullopt, 28},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.id);
        const Tamsel::UButton* button = Element::Button(*shell, row.id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->ToolCaption, row.caption);
        EXPECT_EQ(button->height(), row.height);
    }
    const Tamsel::UButton* save = shell->Toolbar().Button("save");
    EXPECT_TRUE(InBar(*shell, *save));
    EXPECT_EQ(save->width(), 58);
}

TEST_F(ShellToolbarTest, CaptionsSwitchedFromTheSettingsWindowShowAtOnceAndAreKept)
{
    const auto shell = Shell();
    Settle();
    // The references are held through both switches, so the toolbar and the tool column must stay
    // the same widgets and only change their size.
    const QWidget& bar = *Element::Element(*shell, "editor.toolbar.root");
    const QWidget& tools = *Element::Element(*shell, "editor.tools.root");
    // Measured before the switch, so that turning the captions off is checked against the start
    // and not against fixed numbers.
    const int iconsOnly = bar.height();
    const int toolsOnly = tools.width();
    // Written only while on.
    const auto stored = [this] {
        // A missing key reads as false, so the same check serves whether the setting is absent or
        // stored as off.
        return Json::parse(TempFolder::Read(profile.Path("settings.json"))).value("captions", false);
    };

    shell->UserSettings().ChangeCaptions(true);
    Settle();
    EXPECT_EQ(bar.height(), 54);
    EXPECT_EQ(tools.width(), 68) << "the arrangement makes room for the tool column";
    EXPECT_EQ(shell->Toolbar().Button("save")->ToolCaption, QStringLiteral("Сохранить"));
    EXPECT_TRUE(stored());

    shell->UserSettings().ChangeCaptions(false);
    Settle();
    EXPECT_EQ(bar.height(), iconsOnly);
    EXPECT_EQ(tools.width(), toolsOnly);
    EXPECT_EQ(shell->Toolbar().Button("save")->ToolCaption, std::nullopt);
    EXPECT_FALSE(stored());
}

TEST_F(ShellToolbarTest, TheChosenUnitsShowLengthsAndAreKept)
{
    Json label = Json::parse(TestSupport::ReadFile(LabelCopy()));
    // 25.4 by 50.8 mm is exactly 1 by 2 inches, so the status line shows whole numbers with no
    // rounding.
    label["ziver"]["widthMM"] = 25.4;
    label["ziver"]["heightMM"] = 50.8;
    const std::string path = files.Path("Дюймы.ov");
    std::ofstream(path, std::ios::binary) << label.dump();
    {
        const auto shell = Shell();
        shell->Documents().OpenPath(path);
        Settle();
        QCoro::Task<> task = StartCommand(*shell, "units");
        Choose(*shell, QStringLiteral("Единицы измерения"), QStringLiteral("дюй"));
        ASSERT_TRUE(DialogTestSupport::Completes(task));
        QCoro::waitFor(task);
        // The scale is the number of millimetres in one unit: 25.4 for the inch here and 10 for
        // the centimetre at the end.
        EXPECT_EQ(shell->Canvas().UnitScale(), 25.4);
        EXPECT_EQ(shell->Settings().units, "in");
        EXPECT_TRUE(Element::Text(*shell, "editor.status").startsWith(QStringLiteral("1 × 2 дюйм ·")))
            << Element::Text(*shell, "editor.status").toStdString();
        EXPECT_EQ(Json::parse(TempFolder::Read(profile.Path("settings.json"))).at("units"), "in");

        // Closed without a choice, nothing changes.
        task = StartCommand(*shell, "units");
        Dismiss(*shell, QStringLiteral("Единицы измерения"));
        ASSERT_TRUE(DialogTestSupport::Completes(task));
        EXPECT_EQ(shell->Settings().units, "in");
    }
    // A new window on the same profile: the inch must come from settings.json, as nothing is
    // chosen before the check.
    const auto shell = Shell();
    EXPECT_EQ(shell->Canvas().UnitScale(), 25.4);
    shell->Documents().OpenPath(path);
    Settle();
    QCoro::Task<> task = StartCommand(*shell, "units");
    Choose(*shell, QStringLiteral("Единицы измерения"), QStringLiteral("санти"));
    ASSERT_TRUE(DialogTestSupport::Completes(task));
    EXPECT_EQ(shell->Canvas().UnitScale(), 10);
}

TEST_F(ShellToolbarTest, TheUpdateIndicatorStandsAtTheToolbarsLeftEndAndHidesWithNothingToSay)
{
    auto shell = Shell();
    QWidget* icon = shell->Updates().Icon();
    ASSERT_NE(icon, nullptr);
    QWidget* toolbar = Element::Element(*shell, "editor.toolbar.root");
    EXPECT_TRUE(toolbar->isAncestorOf(icon));
    EXPECT_FALSE(icon->isVisible()) << "the update service has nothing to say at the start";
    // Left of the strip's first button.
    EXPECT_LT(icon->mapTo(toolbar, QPoint()).x(), shell->Toolbar().Button("new")->mapTo(toolbar, QPoint()).x());
}

}
