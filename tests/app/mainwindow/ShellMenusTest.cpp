// The commands only the menus offer, and what the menus ask of the main window.
#include "ShellFixture.h"

#include "appcore/recents/RecentDocuments.h"
#include "core/document/DocumentValues.h"
#include "mainwindow/toolbar/EditorToolbar.h"
#include "mainwindow/tools/DrawingTools.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/dialogs/Dialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using Element = DialogTestSupport::DialogFixture;
using ShellMenusTest = ShellFixture;

// Escape until the window is gone: the first may only end what the search field holds.
void CloseShortcuts(TamselShell& shell)
{
    // The window is looked up anew in each round, so once it has closed the remaining rounds send
    // no key. Nothing fails here when it is still open after three; the callers notice that by
    // waiting for the command's task to complete.
    for (int press = 0; press < 3; ++press) {
        if (QWidget* window = shell.Context().VisibleWindow("shortcuts")) {
            // The key goes to the focused widget, so a search field sees it before its window
            // does. The window is the target only when nothing in the application has the focus.
            QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : window, Qt::Key_Escape);
            QCoreApplication::processEvents();
        }
    }
}

// Reads the check marks in one window through three stages: no document, a label open, and after
// the theme commands have run.
TEST_F(ShellMenusTest, HiddenAndCheckedItemsFollowTheCanvasTheThemeAndTheDocument)
{
    // Asked of the class before a shell exists, so which entries are hidden does not hang on the
    // state of a window.
    for (const char* hidden : {"printAll", "preview", "test-print"}) {
        EXPECT_TRUE(Tamsel::WindowCommands::MenuHidden136(hidden)) << hidden;
    }
    EXPECT_FALSE(Tamsel::WindowCommands::MenuHidden136("print"));

    // The theme checks below rest on this starting theme.
    auto shell = Shell("Light");
    // Without a document the guide flags show unchecked, whatever their defaults.
    for (const char* guide : {"guide.visible", "guide.locked"}) {
        // Checkable and Checked are separate answers: a guide entry keeps its place for a mark
        // while the mark is off.
        const Tamsel::WindowCommands::MenuCheck check = shell->CommandRouting().MenuChecked136(guide);
        EXPECT_TRUE(check.Checkable && !check.Checked) << guide;
    }
    EXPECT_TRUE(shell->CommandRouting().MenuChecked136("theme.light").Checked);
    EXPECT_FALSE(shell->CommandRouting().MenuChecked136("theme.dark").Checked);
    // A plain command answers with Checkable false, which tells it apart from a toggle that is
    // merely off.
    EXPECT_FALSE(shell->CommandRouting().MenuChecked136("save").Checkable);
    // Compared with the canvas instead of a fixed value, so the check holds whichever way the
    // rulers start.
    EXPECT_EQ(shell->CommandRouting().MenuChecked136("rulers").Checked, shell->Canvas().Rulers());

    shell->Documents().OpenPath(LabelCopy());
    Settle();
    // With a label open the same two entries differ: the guides are shown and are not locked.
    EXPECT_TRUE(shell->CommandRouting().MenuChecked136("guide.visible").Checked);
    EXPECT_FALSE(shell->CommandRouting().MenuChecked136("guide.locked").Checked);
    RunCommand(*shell, "rulers");
    EXPECT_EQ(shell->CommandRouting().MenuChecked136("rulers").Checked, shell->Canvas().Rulers());

    // Dark checks "Тёмная тема" alone; the choice is kept in the settings.
    RunCommand(*shell, "theme.dark");
    EXPECT_TRUE(shell->CommandRouting().MenuChecked136("theme.dark").Checked);
    EXPECT_FALSE(shell->CommandRouting().MenuChecked136("theme.light").Checked);
    // The setting spells the theme "Dark", while the command id spells it "theme.dark".
    EXPECT_EQ(shell->Settings().theme, "Dark");
    RunCommand(*shell, "theme.light");
    EXPECT_TRUE(shell->CommandRouting().MenuChecked136("theme.light").Checked);
}

// MenuCan136 takes a command id and the window that asks. The same id gets different answers as
// the document, the asking window and the focus change, and the test walks through these one after
// the other.
TEST_F(ShellMenusTest, ObjectCommandsNeedTheEditorADocumentAndNoTypingAndAddWhatTheyName)
{
    auto shell = Shell();
    // No document is open yet, so the object commands are refused, while window.zoom needs none.
    // An id that no command has is answered with false as well, not with an error.
    EXPECT_FALSE(shell->CommandRouting().MenuCan136("object.text", shell.get()));
    EXPECT_FALSE(shell->CommandRouting().MenuCan136("object.code128", shell.get()));
    EXPECT_TRUE(shell->CommandRouting().MenuCan136("window.zoom", shell.get()));
    EXPECT_FALSE(shell->CommandRouting().MenuCan136("no-such-command", shell.get()));

    shell->Documents().OpenPath(LabelCopy());
    Settle();
    EXPECT_TRUE(shell->CommandRouting().MenuCan136("object.rectangle", shell.get()));
    // A plain widget that is not the shell stands for some other window asking. The object and
    // guide commands then answer false although a label is open.
    QWidget other;
    EXPECT_FALSE(shell->CommandRouting().MenuCan136("object.rectangle", &other));
    EXPECT_TRUE(shell->CommandRouting().MenuCan136("image-import", shell.get()));
    EXPECT_TRUE(shell->CommandRouting().MenuCan136("object.image", shell.get()));
    for (const char* guide : {"object.qrTemplate", "guide.new", "guide.visible", "guide.layout", "guide.smart"}) {
        EXPECT_TRUE(shell->CommandRouting().MenuCan136(guide, shell.get())) << guide;
        EXPECT_FALSE(shell->CommandRouting().MenuCan136(guide, &other)) << guide;
    }
    EXPECT_FALSE(shell->CommandRouting().MenuCan136("guide.delete", shell.get())) << "no guide is selected";

    // A barcode kind adds that barcode in the middle of the label and selects it.
    const std::size_t before = shell->Author().Elements().size();
    RunCommand(*shell, "object.ean13");
    ASSERT_EQ(shell->Author().Elements().size(), before + 1);
    const auto elements = shell->Author().Elements();
    // A new element goes to the end of the list, so the last entry is the one just added, and its
    // id must be the primary id of the selection.
    const Orvane::Core::Json added = elements[elements.size() - 1];
    EXPECT_EQ(added.value("kind", std::string()), "ean13");
    EXPECT_EQ(shell->Author().PrimaryId(), added.value("id", std::string()));
    // A creation kind chooses its tool.
    RunCommand(*shell, "object.oval");
    EXPECT_EQ(shell->Drawing().Current(), "oval");

    // Typing in a text box of the window holds the object commands back.
    auto* field = new QLineEdit(shell.get());
    // A child made after its parent was shown stays hidden until it is shown itself, and a hidden
    // widget cannot take the focus. The shell owns the field and deletes it.
    field->show();
    shell->activateWindow();
    field->setFocus();
    // Activation and focus arrive through the window system some time later, so the test polls for
    // up to two seconds. It stops here if the focus never comes, because the refusal below would
    // then not be about typing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, 2000));
    EXPECT_FALSE(shell->CommandRouting().MenuCan136("object.text", shell.get()));
}

TEST_F(ShellMenusTest, WindowZoomSwitchesBetweenMaximisedAndNormal)
{
    // The one command works as a toggle: each run is judged by the state the window was in before
    // it.
    auto shell = Shell();
    ASSERT_FALSE(shell->isMaximized());
    RunCommand(*shell, "window.zoom");
    // The window system reports the new state later than the command returns, so both directions
    // are polled.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shell->isMaximized(); }, 2000));
    RunCommand(*shell, "window.zoom");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shell->isMaximized(); }, 2000));
}

TEST_F(ShellMenusTest, RecentEntriesAreOpenedByTheirIdAndAnUnlistedIdDoesNothing)
{
    auto shell = Shell();
    const std::string path = LabelCopy();
    // The entry is written straight into the shell's profile folder without opening the label. The
    // document therefore stays empty until an entry is run by its id.
    ASSERT_FALSE(Tamsel::RecentDocuments::RememberClosed(shell->ProfileFolder(), path));
    const auto entries = shell->Documents().RecentEntries();
    ASSERT_EQ(entries.size(), 1u);
    // An entry is a pair: first holds the id that ExecuteRecentMenu takes, second the name to
    // show.
    EXPECT_EQ(entries.front().second, "Молоко");

    // A well-formed id that the single entry does not carry. It must leave the document unopened
    // and also raise no error text.
    QCoro::waitFor(shell->CommandRouting().ExecuteRecentMenu("00000000-0000-4000-8000-000000000000"));
    Settle();
    EXPECT_EQ(shell->Author().Document()->CurrentShared(), nullptr);
    EXPECT_TRUE(shell->ErrorText().isEmpty());

    QCoro::waitFor(shell->CommandRouting().ExecuteRecentMenu(entries.front().first));
    Settle();
    // Stops the test on null, since the next line dereferences the pointer.
    ASSERT_NE(shell->Author().Document()->CurrentShared(), nullptr);
    // at() throws when the loaded label has no such key, and the default of 0.0 makes an absent
    // width fail the comparison.
    EXPECT_EQ(shell->Author().Document()->CurrentShared()->at("ziver").value("widthMM", 0.0) > 0, true);
}


TEST_F(ShellMenusTest, TheHelpCommandsOpenTheirWindowsOverTheEditor)
{
    auto shell = Shell();
    for (const char* id : {"notices", "diagnostics"}) {
        SCOPED_TRACE(id);
        // The task is started and kept, not awaited, because it lasts as long as the window.
        // Waiting for it before the Escape below would never return.
        QCoro::Task<> running = StartCommand(*shell, id);
        QWidget* window = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            window = shell->Context().VisibleWindow(id);
            return window != nullptr;
        }, 10000));
        QTest::keyClick(window, Qt::Key_Escape);
        // Returns only once the command has seen its window close, so the checks after it read a
        // finished command and the next id starts afresh.
        QCoro::waitFor(std::move(running));
        EXPECT_EQ(shell->Context().VisibleWindow(id), nullptr);
        EXPECT_TRUE(shell->ErrorText().isEmpty()) << shell->ErrorText().toStdString();
    }
}

TEST_F(ShellMenusTest, TheShortcutsWindowOpensOnceTakesFindAndHandsItsSearchToTheNext)
{
    auto shell = Shell();
    shell->Documents().OpenPath(LabelCopy());
    Settle();
    // This task stays unfinished until CloseShortcuts has ended the window; Completes(running)
    // further down checks that it does end.
    QCoro::Task<> running = StartCommand(*shell, "shortcuts");
    QWidget* window = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        window = shell->Context().VisibleWindow("shortcuts");
        return window != nullptr;
    }, 5000));
    // The asking window decides: the shell is refused while the shortcuts window is open, and that
    // window itself is accepted.
    EXPECT_FALSE(shell->CommandRouting().CanCommand(Command("shortcuts"), shell.get(), false)) << "the editor waits behind it";
    // A second request, from the window itself, brings the same window forward.
    ASSERT_TRUE(shell->CommandRouting().CanCommand(Command("shortcuts"), window, false));
    // Unlike the first run, this one finishes while the window is still open. The pointer
    // comparison after it shows that no second window took the place of the first.
    QCoro::Task<> again = shell->CommandRouting().ExecuteCommand(Command("shortcuts"), window);
    ASSERT_TRUE(DialogTestSupport::Completes(again));
    EXPECT_EQ(shell->Context().VisibleWindow("shortcuts"), window);

    EXPECT_FALSE(shell->CommandRouting().CanCommand(Command("find"), shell.get(), false)) << "the editor has no search";
    ASSERT_TRUE(shell->CommandRouting().CanCommand(Command("find"), window, false));
    QCoro::waitFor(shell->CommandRouting().ExecuteCommand(Command("find"), window));
    Settle();
    // The cast gives null when the focus is on nothing or on another kind of widget, so the
    // assertion also proves that find moved the focus into a search field.
    auto* search = dynamic_cast<Tamsel::UField*>(QApplication::focusWidget());
    ASSERT_NE(search, nullptr);
    Type(search, QStringLiteral("сохран"));
    CloseShortcuts(*shell);
    ASSERT_TRUE(DialogTestSupport::Completes(running));

    QCoro::Task<> reopened = StartCommand(*shell, "shortcuts");
    // The condition assigns window as well: the earlier pointer belongs to a window that has been
    // closed and must not be used again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (window = shell->Context().VisibleWindow("shortcuts")) != nullptr; }, 5000));
    QCoro::waitFor(shell->CommandRouting().ExecuteCommand(Command("find"), window));
    Settle();
    // The field is fetched again through find for the same reason. Its text must be what was typed
    // before the closing, so the search outlasts one showing of the window.
    search = dynamic_cast<Tamsel::UField*>(QApplication::focusWidget());
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->text(), QStringLiteral("сохран"));
    CloseShortcuts(*shell);
    ASSERT_TRUE(DialogTestSupport::Completes(reopened));
}

TEST_F(ShellMenusTest, FindReachesTheSearchFieldOfTheWindowThatAsksElseTheShortcutsWindows)
{
    auto shell = Shell();
    QCoro::Task<> shortcuts = StartCommand(*shell, "shortcuts");
    QWidget* shortcutsWindow = WaitForWindow(*shell, "shortcuts");
    ASSERT_NE(shortcutsWindow, nullptr);
    // Element is this file's alias for the fixture class DialogFixture, whose function of the same
    // name finds a widget by its id inside the given window.
    QWidget* shortcutsSearch = Element::Element(*shortcutsWindow, "shortcuts.search");
    ASSERT_NE(shortcutsSearch, nullptr);

    // A notices window with a search field of its own, registered as such a window registers it,
    // and a button that holds the focus first.
    std::unique_ptr<Tamsel::DialogWindow> notices = Tamsel::Dialogs::Create(shell->Context(), "notices", "Лицензии", 480, 320);
    auto* layout = new QVBoxLayout(notices.get());
    auto* button = new QPushButton(QStringLiteral("Закрыть"), notices.get());
    // The QPointer turns null by itself when the field is deleted further down. Until then the
    // notices window is the field's parent and owns it.
    const QPointer<Tamsel::UField> own = shell->Context().Field("notices.search", "Поиск", QString(), "", notices.get());
    layout->addWidget(own);
    layout->addWidget(button);
    notices->show();
    // The button takes the focus before every Ctrl+F. If a field has the focus afterwards, the
    // shortcut put it there and it was not left over from the round before.
    const auto findInNotices = [&] {
        notices->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(notices.get()));
        button->setFocus();
        QTest::keyClick(button, Qt::Key_F, Qt::ControlModifier);
        Settle();
    };

    findInNotices();
    EXPECT_EQ(QApplication::focusWidget(), own.data()) << "the notices window's own field";

    // The editor has no search of its own: the command run from it reaches the shortcuts window's.
    QCoro::waitFor(shell->CommandRouting().ExecuteCommand(Command("find"), shell.get()));
    Settle();
    EXPECT_EQ(QApplication::focusWidget(), shortcutsSearch);

    // Deleting the field also takes it out of its layout and its parent. The same key press in the
    // same window must now end in the shortcuts window.
    delete own.data();
    findInNotices();
    EXPECT_EQ(QApplication::focusWidget(), shortcutsSearch) << "without its own field, the shortcuts window's";

    // The notices window goes first, so that the focused widget to which CloseShortcuts sends its
    // Escape cannot be one of the notices window's.
    notices.reset();
    CloseShortcuts(*shell);
    ASSERT_TRUE(DialogTestSupport::Completes(shortcuts));
}

TEST_F(ShellMenusTest, TheSettingsButtonOpensOneSettingsWindowThatFollowsChangesMadeElsewhere)
{
    auto shell = Shell("Light");
    shell->Documents().OpenPath(LabelCopy());
    Settle();
    // The button and the window go by "settings", while the command that asks for the same window
    // further down is "preferences".
    Click(shell->Toolbar().Button("settings"));
    QWidget* window = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        window = shell->Context().VisibleWindow("settings");
        return window != nullptr;
    }, 5000));
    // Finds the row again on every call through window, so it reads what is shown at that moment
    // and may be called only while the settings window is open.
    const auto themeValue = [&] { return dynamic_cast<Tamsel::UButton*>(Element::Element(*window, "settings.theme"))->Ziver(); };
    // The commands from the menus change the theme; the open window's row follows at once.
    QCoro::waitFor(shell->CommandRouting().ExecuteMenu136("theme.light", shell.get()));
    EXPECT_EQ(themeValue(), QStringLiteral("Светлая"));
    QCoro::waitFor(shell->CommandRouting().ExecuteMenu136("theme.dark", shell.get()));
    // The shell started in the light theme, so it is this switch to dark that shows the row
    // following a change.
    EXPECT_EQ(themeValue(), QStringLiteral("Тёмная"));

    EXPECT_FALSE(shell->CommandRouting().CanCommand(Command("preferences"), shell.get(), false)) << "the editor waits behind it";
    ASSERT_TRUE(shell->CommandRouting().CanCommand(Command("preferences"), window, false));
    // Asked from the settings window itself, the command completes at once and leaves the same
    // window in place, as with the shortcuts window.
    QCoro::Task<> again = shell->CommandRouting().ExecuteCommand(Command("preferences"), window);
    ASSERT_TRUE(DialogTestSupport::Completes(again));
    EXPECT_EQ(shell->Context().VisibleWindow("settings"), window);
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shell->Context().VisibleWindow("settings") == nullptr; }, 3000));
    // The closed window's refresh is gone with it.
    QCoro::waitFor(shell->CommandRouting().ExecuteMenu136("theme.light", shell.get()));
    // The command must still change the stored theme when there is no settings window left to
    // update.
    EXPECT_EQ(shell->Settings().theme, "Light");
}

}
