// The shortcuts window with real clicks and key presses: browsing by section and by search, the
// session kept between openings, recording chords (on a Russian layout too) with the notes that
// refuse or offer to replace, removing and restoring chords, "Отмена" and a blocked profile.
#include "ShortcutWindowFixture.h"

#include "commands/CommandTable.h"
#include "commands/ShortcutProfile.h"
#include "shortcuts/ShortcutSearch.h"
#include "toolkit/scrolling/UScroll.h"

#include <QScrollBar>

#include <filesystem>

namespace Tamsel {
namespace {

using namespace ShortcutWindowTesting;
using CommandTestSupport::TypedKey;

// Drives a real shortcuts window with clicks and key events, then checks the rows, the session
// handed back and what reached the command service. Rows and buttons are found by widget names
// that contain the command id or the section's index. Whether something was stored is told by the
// announced counter, raised by the listener that Service adds, and by the profile file. Closed has
// to come before a second Open, because it waits for the window's task, takes its session and
// drops the window pointer.
class ShortcutWindowTest : public ShortcutWindowFixture {
protected:
    // The command ids of the list's rows, in order.
    std::vector<std::string> Listed() const
    {
        std::vector<std::string> ids;
        for (const std::string& key : Entries()) {
            if (key.starts_with("command:")) {
                // The prefix "command:" is eight characters long, so "command:save" gives "save";
                // headings and the "empty" entry are skipped.
                ids.push_back(key.substr(8));
            }
        }
        return ids;
    }
    void Record(const std::string& id)
    {
        Click(Button("shortcuts.edit." + id));
        // A failed ASSERT here leaves just this helper, and the calling test goes on; the same
        // holds for Click.
        ASSERT_EQ(shortcuts->RecordingId(), id);
    }
    void ShowSection(const std::string& section)
    {
        const auto& sections = ShortcutSearch::Sections();
        // The section's position is also the number in its button's name: "Файл" is at 1,
        // "Редактирование" at 2. An unknown section gives the size of the list, a button that is
        // not found, and Click then fails.
        const auto index = std::find(sections.begin(), sections.end(), section) - sections.begin();
        if (shortcuts->CurrentSection() != section) {
            Click(Button("shortcuts.groups." + std::to_string(index)));
        }
    }
    // The folder is new for each test, so the file exists only if the test or the command service
    // has written it.
    bool ProfileFileExists() const { return std::filesystem::exists(ProfilePath()); }
};

TEST_F(ShortcutWindowTest, FirstOpeningListsTheFileSectionAtItsDefaultSize)
{
    // No profile text is given, so the service starts without a file and the rows show the default
    // chords.
    Open();
    EXPECT_EQ(shortcuts->Window().windowTitle(), "Сочетания клавиш");
    EXPECT_EQ(shortcuts->Window().size(), QSize(920, 640));
    EXPECT_EQ(shortcuts->CurrentSection(), "Файл");
    EXPECT_TRUE(shortcuts->SearchField().text().isEmpty());
    EXPECT_TRUE(shortcuts->SearchField().hasFocus());

    // The commands of "Файл" in the metadata's order, without a heading.
    std::vector<std::string> expected;
    for (const ShortcutMetadataRow& row : CommandTable::Metadata()) {
        // A metadata row can name a command that the service does not have; such rows are not
        // expected in the list.
        const AppCommand* command = owner->commands.Find(row.Id);
        if (row.Category == "Файл" && command != nullptr) {
            expected.push_back(row.Id);
        }
    }
    EXPECT_EQ(Listed(), expected);
    // Listed leaves headings out, so the equal count of entries is what proves that there is no
    // heading.
    EXPECT_EQ(Entries().size(), expected.size());
    EXPECT_TRUE(Button("shortcuts.groups.1")->Selected());
    EXPECT_FALSE(Button("shortcuts.groups.2")->Selected());
    EXPECT_EQ(Caps("save"), "Ctrl+S");
    EXPECT_EQ(Button("shortcuts.command.save")->Ziver(), "Сохранить · Ctrl+S · Активный документ или шаблон");
    EXPECT_FALSE(Button("shortcuts.footer.reset-all")->isEnabled());
    EXPECT_TRUE(Find("shortcuts.desktop-note")->isVisible());
}

TEST_F(ShortcutWindowTest, ReopeningRestoresTheSessionOfTheLastWindow)
{
    Open();
    Click(Button("shortcuts.groups.5"));
    EXPECT_EQ(shortcuts->CurrentSection(), "Текст");
    EXPECT_EQ(shortcuts->SelectedKey(), "group:Текст");
    Type(QStringLiteral("а"));
    // The single letter has to match many rows, or the list would not be long enough to scroll.
    ASSERT_GT(Listed().size(), 20U);
    // A size other than the default 920 by 640, so that the second window cannot pass by simply
    // opening at its default.
    shortcuts->Window().resize(800, 520);
    Settle();
    QScrollBar* bar = shortcuts->ListScroll().verticalScrollBar();
    // A scroll bar clamps its value to the maximum, so with a shorter range the 60 set below would
    // not be reached.
    ASSERT_GT(bar->maximum(), 60);
    bar->setValue(60);
    Settle();
    const std::string clicked = "command:" + Listed().at(3);
    shortcuts->Select(clicked, false);
    // Read after the selection, so the expected offset is right even if selecting the row moved
    // the list.
    const int offset = bar->value();
    Click(Button("shortcuts.footer.done"));

    const ShortcutSessionState session = Closed();
    EXPECT_EQ(session.Query, "а");
    // The section chosen before the search is kept along with the query, although the list was
    // showing search results at the time.
    EXPECT_EQ(session.Expanded, std::vector<std::string> {"Текст"});
    EXPECT_EQ(session.Selected, clicked);
    EXPECT_EQ(session.Offset.y(), offset);
    EXPECT_EQ(session.Width, 800);
    EXPECT_EQ(session.Height, 520);

    Open(session);
    EXPECT_EQ(shortcuts->SearchField().text(), "а");
    EXPECT_EQ(shortcuts->CurrentSection(), "Текст");
    EXPECT_EQ(shortcuts->SelectedKey(), clicked);
    EXPECT_EQ(shortcuts->Window().size(), QSize(800, 520));
    // The offset may be applied some time after the window is shown, so it is waited for and not
    // read at once.
    EXPECT_TRUE(QTest::qWaitFor([this, offset] { return shortcuts->ListScroll().verticalScrollBar()->value() == offset; }, 2000));
}

TEST_F(ShortcutWindowTest, SearchingListsMatchesUnderSectionHeadingsOrAnEmptyState)
{
    Open();
    // By the chord's display text, letter case ignored: headed by its section.
    Type(QStringLiteral("ctrl+s"));
    // Calling front on an empty vector is undefined, so the test stops here if nothing matched.
    ASSERT_FALSE(Entries().empty());
    EXPECT_EQ(Entries().front(), "heading:Файл");
    EXPECT_NE(std::find(Entries().begin(), Entries().end(), "command:save"), Entries().end());
    // A row may match by its displayed chord or by its searchable text, so a chord that merely
    // begins with Ctrl+S, such as Ctrl+Shift+S, has to qualify through the latter.
    for (const std::string& id : Listed()) {
        EXPECT_TRUE(QString::fromStdString(Command(id).Display(false)).contains("Ctrl+S", Qt::CaseInsensitive)
            || ShortcutSearch::SearchableText(Command(id)).contains("ctrl+s", Qt::CaseInsensitive)) << id;
    }
    EXPECT_FALSE(Button("shortcuts.groups.1")->Selected());

    // By a key cap that the display text writes otherwise ("Left").
    shortcuts->SearchField().clear();
    Type(QStringLiteral("←"));
    EXPECT_EQ(Listed(), (std::vector<std::string> {"nudge.left", "nudge.left.large"}));
    EXPECT_EQ(Entries().front(), "heading:Просмотр и навигация");

    shortcuts->SearchField().clear();
    Type(QStringLiteral("нет такой команды"));
    // The empty state is an entry of the list itself, which makes the entries one key long while
    // no command is listed.
    EXPECT_EQ(Entries(), std::vector<std::string> {"empty"});
    auto* hint = dynamic_cast<UZiver*>(Find("shortcuts.empty"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->Text(), "Измените запрос: название команды или клавиши.");
    // Sections without a match stay on screen during a search, and none of them is shown as
    // chosen.
    for (std::size_t index = 0; index < ShortcutSearch::Sections().size(); ++index) {
        UButton* row = Button("shortcuts.groups." + std::to_string(index));
        EXPECT_TRUE(row->isVisible()) << index;
        EXPECT_FALSE(row->Selected()) << index;
    }

    // Choosing a section clears the search and lists that section alone.
    Click(Button("shortcuts.groups.2"));
    EXPECT_TRUE(shortcuts->SearchField().text().isEmpty());
    EXPECT_EQ(shortcuts->CurrentSection(), "Редактирование");
    EXPECT_EQ(Listed().front(), "undo");
}

// One recording attempt: the command and the key event sent to it, then the chord, note and accept
// button expected. Key and Chord differ where the layout does: the key typing "ы" has keycode 39
// and must come out as S.
struct RecordedCase {
    std::string Command;
    TypedKey Key;
    Qt::KeyboardModifiers Modifiers;
    CommandKey Chord;
    // Empty when the chord is free and allowed; the row then keeps its height of 36 instead of
    // growing to 60 for the note.
    QString NoteText;
    bool AcceptEnabled;
    // The button reads "Заменить" for refused chords too, where it is disabled; "Сохранить"
    // appears when there is no note.
    QString AcceptText;
};

TEST_F(ShortcutWindowTest, RecordedChordsShowTheirNoteAndTheAcceptButtonTheyAllow)
{
    const std::vector<RecordedCase> cases = {
        // A letter counts by its place: Ctrl with the key that types "ы" is Ctrl+S.
        {"open", CyrillicYeru, Qt::ControlModifier, {Key::S, KeyModifiers::Control},
            "Занято командой «Сохранить». ✓ — заменить", true, "Заменить"},
        {"redo", KeyZ, Qt::ControlModifier, {Key::Z, KeyModifiers::Control}, "Занято командой «Отменить». ✓ — заменить",
            true, "Заменить"},
        {"save", KeyK, Qt::ShiftModifier, {Key::K, KeyModifiers::Shift}, "Для этой команды добавьте Ctrl, Alt или Super.",
            false, "Заменить"},
        {"save", KeyF4, Qt::AltModifier, {Key::F4, KeyModifiers::Alt},
            "Уже занято командой «Завершить Ziver Quorin». Системная команда окна.", false, "Заменить"},
        {"save", CyrillicYeru, Qt::ControlModifier | Qt::AltModifier, {Key::S, KeyModifiers::Control | KeyModifiers::Alt},
            "", true, "Сохранить"},
        // Escape and Return with modifiers are recorded, and refused by the rules.
        {"save", EscapeKey, Qt::ControlModifier, {Key::Escape, KeyModifiers::Control},
            "Выберите сочетание из двух или трёх клавиш либо клавишу инструмента.", false, "Заменить"},
    };
    Open();
    // The cases share one window, so each has to end its recording before the next begins. In the
    // first, "open" is given Ctrl+S, which belongs to "save": the note names that command, the
    // button offers to replace, and the Escape at the end leaves both commands as they were.
    for (const RecordedCase& row : cases) {
        SCOPED_TRACE(row.Command + " " + row.NoteText.toStdString());
        ShowSection(Command(row.Command).Category);
        Record(row.Command);
        EXPECT_NE(Find("shortcuts.command." + row.Command + ".cells.record"), nullptr);
        // Nothing has been recorded yet, so there is nothing to accept.
        EXPECT_FALSE(Button("shortcuts.accept." + row.Command)->isEnabled());

        Press(row.Key, row.Modifiers);
        // Stops the test before the optional is dereferenced on the next line.
        ASSERT_TRUE(shortcuts->Recorded());
        EXPECT_EQ(*shortcuts->Recorded(), (CommandKeys {row.Chord}));
        EXPECT_EQ(Note(row.Command), row.NoteText);
        // Looked up after the key press, because an update of the list can delete old row widgets
        // and a pointer taken earlier could dangle.
        UButton* accept = Button("shortcuts.accept." + row.Command);
        ASSERT_NE(accept, nullptr);
        EXPECT_EQ(accept->isEnabled(), row.AcceptEnabled);
        EXPECT_EQ(accept->Ziver(), row.AcceptText);
        EXPECT_EQ(Button("shortcuts.command." + row.Command)->height(), row.NoteText.isEmpty() ? 36 : 60);

        // Escape alone ends the recording and saves nothing.
        Press(EscapeKey);
        EXPECT_FALSE(shortcuts->RecordingId());
        EXPECT_TRUE(WindowOpen());
    }
    // Six chords were recorded and none accepted, so the service announced nothing and no file was
    // created.
    EXPECT_EQ(announced, 0);
    EXPECT_FALSE(ProfileFileExists());
}

TEST_F(ShortcutWindowTest, AModifierAloneRecordsNothingAndARefusedChordIsNeverAccepted)
{
    Open();
    Record("save");
    // Shift is a modifier and not yet a chord, so the row must stay in its waiting state with the
    // recording box in place.
    Press(ShiftKey, Qt::ShiftModifier);
    EXPECT_FALSE(shortcuts->Recorded());
    EXPECT_NE(Find("shortcuts.command.save.cells.record"), nullptr);

    Press(KeyK, Qt::ShiftModifier);
    ASSERT_TRUE(shortcuts->Recorded());
    // Enter does nothing for a refused chord; the recording goes on with it.
    Press(ReturnKey);
    EXPECT_EQ(shortcuts->RecordingId(), "save");
    EXPECT_EQ(*shortcuts->Recorded(), (CommandKeys {{Key::K, KeyModifiers::Shift}}));
    EXPECT_EQ(announced, 0);
    // The command service asked about no command for the keys pressed while recording.
    EXPECT_EQ(owner->owner.KeyTests, 0);

    // A press on the search field ends the recording, and the row shows its chord again.
    Click(&shortcuts->SearchField());
    EXPECT_FALSE(shortcuts->RecordingId());
    EXPECT_EQ(Caps("save"), "Ctrl+S");
    EXPECT_EQ(announced, 0);
}

TEST_F(ShortcutWindowTest, ReplacingMovesTheChordAndTheCommandKeepsOnlyIt)
{
    Open();
    ShowSection("Редактирование");
    // Without a chord of its own to lose, "redo" could not show that the accepted chord replaces
    // the earlier ones.
    ASSERT_GE(Command("redo").Chords(false).size(), 1U);
    Record("redo");
    Press(KeyZ, Qt::ControlModifier);
    Click(Button("shortcuts.accept.redo"));

    EXPECT_FALSE(shortcuts->RecordingId());
    // Two commands changed, "redo" gaining Ctrl+Z and "undo" losing it, yet the move is announced
    // once.
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(Command("redo").Chords(false), (CommandKeys {{Key::Z, KeyModifiers::Control}}));
    EXPECT_TRUE(Command("undo").Chords(false).empty());
    EXPECT_EQ(Caps("redo"), "Ctrl+Z");
    EXPECT_EQ(Caps("undo"), "Не назначено");
    EXPECT_NE(Find("shortcuts.command.redo.cells.changed"), nullptr);
    EXPECT_NE(Find("shortcuts.command.undo.cells.changed"), nullptr);
    EXPECT_TRUE(Button("shortcuts.footer.reset-all")->isEnabled());

    // Enter accepts a chord the rules allow.
    Record("cut");
    Press(KeyK, Qt::ControlModifier | Qt::AltModifier);
    Press(ReturnKey);
    EXPECT_FALSE(shortcuts->RecordingId());
    EXPECT_EQ(Caps("cut"), "Ctrl+Alt+K");
    EXPECT_EQ(announced, 2);
}

TEST_F(ShortcutWindowTest, RemovingRestoringAndAllDefaultsSayWhatTheyDid)
{
    Open();
    Click(Button("shortcuts.remove.save"));
    EXPECT_EQ(Caps("save"), "Не назначено");
    EXPECT_NE(Find("shortcuts.command.save.cells.changed"), nullptr);
    EXPECT_EQ(shortcuts->Status(), "Назначение снято.");
    // With no chord left there is nothing to remove, while restoring becomes possible.
    EXPECT_FALSE(Button("shortcuts.remove.save")->isEnabled());
    EXPECT_TRUE(Button("shortcuts.restore.save")->isEnabled());

    Click(Button("shortcuts.restore.save"));
    EXPECT_EQ(Caps("save"), "Ctrl+S");
    EXPECT_EQ(Find("shortcuts.command.save.cells.changed"), nullptr);
    EXPECT_EQ(shortcuts->Status(), "Исходное сочетание возвращено.");
    // "save" was the one customized command, so with its default back there is nothing left to
    // reset.
    EXPECT_FALSE(Button("shortcuts.footer.reset-all")->isEnabled());

    Click(Button("shortcuts.remove.open"));
    Click(Button("shortcuts.remove.new"));
    ASSERT_TRUE(Button("shortcuts.footer.reset-all")->isEnabled());
    Click(Button("shortcuts.footer.reset-all"));
    EXPECT_EQ(shortcuts->Status(), "Исходные сочетания возвращены.");
    EXPECT_EQ(Caps("open"), "Ctrl+O");
    EXPECT_FALSE(owner->commands.Profile().AnyCustomized());
    EXPECT_FALSE(Button("shortcuts.footer.reset-all")->isEnabled());
    // Removing and restoring "save" make two, removing "open" and "new" two more, and resetting
    // all makes the fifth, a single announcement although two commands changed.
    EXPECT_EQ(announced, 5);
}

TEST_F(ShortcutWindowTest, CancelGivesTheOpeningProfileBackInOneWriteAndWritesNothingWithoutChanges)
{
    // Without changes: no write, no announcement, and the window closes.
    Open();
    Click(Button("shortcuts.footer.cancel"));
    Closed();
    EXPECT_EQ(announced, 0);
    EXPECT_FALSE(ProfileFileExists());

    // An override from before the opening comes back, the later changes go, in one write.
    owner->commands.Shortcuts().Assign("print", CommandKeys {{Key::F9, KeyModifiers::Control | KeyModifiers::Alt}});
    const std::string before = TempFolder::Read(ProfilePath());
    // The assignment above was announced too; from here the counter covers just what the window
    // does.
    announced = 0;
    Open();
    Click(Button("shortcuts.remove.save"));
    Record("open");
    Press(KeyK, Qt::ControlModifier | Qt::AltModifier);
    Press(ReturnKey);
    Click(Button("shortcuts.restore.print"));
    // Removing "save", giving "open" a new chord and restoring "print" are announced one by one,
    // as each is stored at once and not held until the window closes.
    ASSERT_EQ(announced, 3);
    Record("new");
    // Escape while recording only ends the recording; once more it cancels like "Отмена".
    Press(EscapeKey);
    EXPECT_TRUE(WindowOpen());
    Press(EscapeKey);
    Closed();
    // The three changes plus one: cancelling puts all of them back in a single step.
    EXPECT_EQ(announced, 4);
    // Compared as parsed JSON, so differences in spacing do not matter.
    EXPECT_EQ(Orvane::Core::Json::parse(TempFolder::Read(ProfilePath())), Orvane::Core::Json::parse(before));
    EXPECT_EQ(Command("print").Display(false), "Ctrl+Alt+F9");
    EXPECT_EQ(Command("save").Display(false), "Ctrl+S");

    // "Готово" keeps what was done.
    Open();
    Click(Button("shortcuts.remove.save"));
    Click(Button("shortcuts.footer.done"));
    Closed();
    EXPECT_TRUE(Command("save").Chords(false).empty());
    // The closed windows no longer listen: only the test does.
    EXPECT_EQ(owner->commands.ShortcutsChanged.size(), 1U);
}

TEST_F(ShortcutWindowTest, ABlockedProfileShowsItsBannerAndAllowsNoEditing)
{
    // This text cannot be parsed at all, unlike a file that is valid JSON of the wrong shape.
    Service(std::string("{ not json"));
    ASSERT_TRUE(owner->commands.Profile().Blocked());
    Open();
    auto* banner = Banner();
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->TextPart().Text(), ShortcutProfile::LoadFailureText);

    // Still listed and searchable, with the default chords.
    EXPECT_EQ(Caps("save"), "Ctrl+S");
    std::size_t checked = 0;
    for (const std::string& id : Listed()) {
        // A listed command may have no row widget at the moment, as the list does not have to keep
        // one for rows out of view.
        if (Button("shortcuts.command." + id) == nullptr) {
            continue;
        }
        ++checked;
        for (const std::string prefix : {"shortcuts.edit.", "shortcuts.remove.", "shortcuts.restore."}) {
            UButton* button = Button(prefix + id);
            ASSERT_NE(button, nullptr) << prefix << id;
            EXPECT_FALSE(button->isEnabled()) << prefix << id;
        }
    }
    // Guards against a loop that skipped its rows and so checked nothing.
    EXPECT_GE(checked, 5U);
    EXPECT_EQ(Button("shortcuts.edit.save")->toolTip().toStdString(), ShortcutProfile::LoadFailureText);
    EXPECT_FALSE(Button("shortcuts.footer.reset-all")->isEnabled());
    // Called directly, past the disabled button, to show that the window itself refuses to record
    // over a blocked profile.
    shortcuts->StartRecording("save");
    EXPECT_FALSE(shortcuts->RecordingId());
    Type(QStringLiteral("Сохранить"));
    EXPECT_NE(std::find(Listed().begin(), Listed().end(), "save"), Listed().end());

    Click(Button("shortcuts.footer.cancel"));
    Closed();
    EXPECT_EQ(announced, 0);
}

TEST_F(ShortcutWindowTest, ArrowsHomeAndEndMoveThroughTheRowsAndStopAtTheEnds)
{
    Open();
    const std::vector<std::string> ids = Listed();
    // Three rows keep the first, the second and the last apart, so a step of one cannot be
    // mistaken for a jump to the end.
    ASSERT_GE(ids.size(), 3U);
    Click(Button("shortcuts.command." + ids[0]));
    EXPECT_EQ(shortcuts->SelectedKey(), "command:" + ids[0]);
    EXPECT_TRUE(Button("shortcuts.command." + ids[0])->Selected());

    // At the first row Up keeps the selection where it is and does not wrap round to the last;
    // Down at the last row is checked the same way below.
    Press(UpKey);
    EXPECT_EQ(shortcuts->SelectedKey(), "command:" + ids[0]);
    Press(DownKey);
    EXPECT_EQ(shortcuts->SelectedKey(), "command:" + ids[1]);
    EXPECT_TRUE(Button("shortcuts.command." + ids[1])->hasFocus());
    EXPECT_FALSE(Button("shortcuts.command." + ids[0])->Selected());
    Press(EndKey);
    EXPECT_EQ(shortcuts->SelectedKey(), "command:" + ids.back());
    Press(DownKey);
    EXPECT_EQ(shortcuts->SelectedKey(), "command:" + ids.back());
    Press(HomeKey);
    EXPECT_EQ(shortcuts->SelectedKey(), "command:" + ids[0]);
    // Left moves from the rows to the button of the section shown, which is "Файл" at index 1.
    Press(LeftKey);
    EXPECT_TRUE(Button("shortcuts.groups.1")->hasFocus());

    // In an empty list the keys are left to the focused control.
    shortcuts->SearchField().setFocus();
    Type(QStringLiteral("нет такой команды"));
    EXPECT_FALSE(shortcuts->Navigate(Qt::Key_Down));
    // Escape in the search field cancels the window.
    Press(EscapeKey);
    // Waits up to three seconds for the window's task, so the test fails here if Escape did not
    // close the window.
    Closed();
}

}
}
