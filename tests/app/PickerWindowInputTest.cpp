// The element picker driven by real input in a window: previews under the pointer, presses that
// pick, keys, the appearance editor's own windows, and the window events that end a pick.
#include "StyleEngineFixture.h"

#include "toolkit/context/UiContext.h"
#include "toolkit/fields/UField.h"
#include "toolkit/input/PickerWindowInput.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace {

using Ids = std::vector<std::string>;

// Sends mouse, key and window events to a window holding a bound panel, a bound button inside it
// and a plain text field. SetUp registers the window with the context and hooks the picker's three
// callbacks, which append to previews, selections and ends. A test starts the picker, sends input
// and compares those lists. They are not cleared between picks, so the expected lists grow within
// a test. A pick that has ended must be started again before further input can count.
class PickerWindowInputTest : public StyleEngineFixture::StyleEngineFixture {
protected:
    PickerWindowInputTest()
    {
        outer->setGeometry(10, 10, 200, 150);
        inner->setGeometry(20, 20, 80, 40);
        editor->setGeometry(20, 90, 120, 30);
    }

    void SetUp() override
    {
        context.Window(window, "editor");
        StyleEngineFixture::SetUp();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        styles.PickerPreview = [this](const Ids& ids, std::size_t index) { previews.emplace_back(ids, index); };
        styles.PickerSelected = [this](const Ids& ids) { selections.push_back(ids); };
        styles.PickerTerminated = [this](const Tamsel::PickerTerminal& end) { ends.push_back(end.Reason); };
    }

    // The button's corner is at 10 + 20 = 30 both ways in the window, so this point is (35, 35).
    QPoint InInner() const { return inner->mapTo(&window, QPoint(5, 5)); }

    // Qt sends no move to where the pointer already is: arrive from elsewhere.
    void MoveToInner()
    {
        QTest::mouseMove(&window, QPoint(300, 250));
        QTest::mouseMove(&window, InInner());
        // Callers read previews.back(), which needs at least one entry.
        ASSERT_FALSE(previews.empty());
    }

    // Members are built in this order, and the panel is the parent of the next two, so it has to
    // come first.
    BoundWidget::BoundWidget* outer = Shown("editor.panel", "panel");
    BoundWidget::BoundWidget* inner = Shown("editor.panel.save", "button", outer);
    QLineEdit* editor = new QLineEdit(outer);
    std::vector<std::pair<Ids, std::size_t>> previews;
    std::vector<Ids> selections;
    // Holds the reasons picks ended, not ids; only the list type is shared.
    Ids ends;
};

TEST_F(PickerWindowInputTest, CandidatesAreTheLiveBoundControlsUnderThePointInnermostFirst)
{
    EXPECT_EQ(Tamsel::PickerWindowInput::PickCandidates(styles, window, InInner()), (Ids {"editor.panel.save", "editor.panel"}));
    // The panel spans 10 to 210 across and 10 to 160 down, so this point lies on the bare window,
    // which is no candidate itself.
    EXPECT_EQ(Tamsel::PickerWindowInput::PickCandidates(styles, window, QPoint(300, 250)), Ids {});
    inner->hide();
    EXPECT_EQ(Tamsel::PickerWindowInput::PickCandidates(styles, window, InInner()), Ids {"editor.panel"});
}

TEST_F(PickerWindowInputTest, MovingPreviewsAndAPressPicksWithoutReachingTheControl)
{
    styles.StartPicker();
    MoveToInner();
    // The index points into the candidates, and 0 is the innermost.
    EXPECT_EQ(previews.back(), (std::pair {Ids {"editor.panel.save", "editor.panel"}, std::size_t {0}}));

    QTest::mousePress(&window, Qt::LeftButton, {}, InInner());
    EXPECT_EQ(selections, std::vector<Ids> {(Ids {"editor.panel.save", "editor.panel"})});
    EXPECT_EQ(ends, Ids {"selected"});
    EXPECT_EQ(context.PickerBoundary().Origins().size(), 1U) << "the press is remembered until its release";
    QTest::mouseRelease(&window, Qt::LeftButton, {}, InInner());
    EXPECT_TRUE(context.PickerBoundary().Origins().empty()) << "the release that belonged to the pick was taken";
    // The release must not pick a second time.
    EXPECT_EQ(selections.size(), 1U);
}

TEST_F(PickerWindowInputTest, KeysCycleConfirmCancelAndOtherwiseAreSwallowed)
{
    // Gives the field focus, so the empty text below is the picker's doing and not a lack of
    // focus.
    editor->setFocus();
    styles.StartPicker();
    MoveToInner();
    // Tab moves outwards from the button (0) to the panel (1); Shift+Tab returns.
    QTest::keyClick(&window, Qt::Key_Tab);
    EXPECT_EQ(previews.back().second, 1U);
    QTest::keyClick(&window, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(previews.back().second, 0U);
    QTest::keyClicks(editor, "abc");
    EXPECT_EQ(editor->text(), "") << "typing is swallowed while picking";
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_EQ(selections, std::vector<Ids> {(Ids {"editor.panel.save", "editor.panel"})});

    styles.StartPicker();
    QTest::keyClick(&window, Qt::Key_Escape);
    // The first entry is left from the pick that Return confirmed.
    EXPECT_EQ(ends, (Ids {"selected", "escape"}));
    QTest::keyClicks(editor, "abc");
    EXPECT_EQ(editor->text(), "abc") << "typing reaches the field once the pick has ended";
}

TEST_F(PickerWindowInputTest, TheAppearanceEditorStaysUsableAndItsCancelButtonEndsThePick)
{
    QWidget appearance;
    appearance.resize(200, 100);
    // Registered as "appearance", which sets this window apart from those that can be picked from.
    context.Window(appearance, "appearance");
    auto* cancel = new BoundWidget::BoundWidget(styles, "appearance.toolbar.cancel", "button", &appearance);
    cancel->setGeometry(0, 0, 100, 40);
    auto* search = new QLineEdit(&appearance);
    search->setGeometry(0, 50, 100, 30);
    appearance.show();
    appearance.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&appearance));

    styles.StartPicker();
    // The bound cancel button covers this point, yet nothing in this window is a candidate.
    EXPECT_EQ(Tamsel::PickerWindowInput::PickCandidates(styles, appearance, QPoint(5, 5)), Ids {});
    search->setFocus();
    QTest::keyClicks(search, "ab");
    EXPECT_EQ(search->text(), "ab") << "a field of the editor takes typing while picking";
    QTest::mouseClick(search, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(styles.PickerRunning()) << "a press in the editor does not pick";
    // The test connects nothing to the button, so the end must come from the picker's own handling
    // of the press.
    QTest::mouseClick(cancel, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(ends, Ids {"explicit-cancel"});
}

TEST_F(PickerWindowInputTest, EscapeInAnAppearanceEditorFieldEndsThePickUnlessAnInputMethodComposes)
{
    QWidget appearance;
    appearance.resize(200, 100);
    context.Window(appearance, "appearance");
    Tamsel::UField* search = context.Field("appearance.search", "Поиск", {}, "", &appearance);
    search->setGeometry(0, 50, 100, 32);
    appearance.show();
    appearance.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&appearance));
    search->setFocus();

    styles.StartPicker();
    // Preedit text without a commit leaves the field in the middle of a composition, where Escape
    // must not end the pick.
    QInputMethodEvent composing("に", {});
    QApplication::sendEvent(search, &composing);
    QTest::keyClick(search, Qt::Key_Escape);
    EXPECT_TRUE(styles.PickerRunning()) << "Escape belongs to the input method";
    // A commit with no preedit text finishes the composition, so the same key now reaches the
    // picker.
    QInputMethodEvent committed;
    committed.setCommitString("に");
    QApplication::sendEvent(search, &committed);
    QTest::keyClick(search, Qt::Key_Escape);
    EXPECT_EQ(ends, Ids {"escape"});
}

TEST_F(PickerWindowInputTest, WindowsThatCloseHideOrGoEndThePick)
{
    styles.StartPicker();
    // Minimising counts as hiding; closing and destroying below have reasons of their own.
    window.setWindowState(Qt::WindowMinimized);
    EXPECT_EQ(ends, Ids {"owner-hidden"});

    styles.StartPicker();
    window.close();
    EXPECT_EQ(ends, (Ids {"owner-hidden", "owner-closing"}));

    // Never shown, and held by a pointer so it can be destroyed during the pick: being registered
    // is enough for its end to matter.
    auto other = std::make_unique<QWidget>();
    context.Window(*other, "sheets");
    styles.StartPicker();
    other.reset();
    EXPECT_EQ(ends, (Ids {"owner-hidden", "owner-closing", "window-destroyed"}));
}

TEST_F(PickerWindowInputTest, LeavingTheProgramEndsThePickMovingBetweenItsWindowsDoesNot)
{
    QWidget sheets;
    sheets.resize(100, 100);
    context.Window(sheets, "sheets");
    styles.StartPicker();
    sheets.show();
    sheets.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheets));
    // Gives a delayed end the time to arrive, so that the check does not pass too early.
    QTest::qWait(20);
    EXPECT_TRUE(styles.PickerRunning());

    // Not registered with the context, so activating it counts as leaving the program although it
    // belongs to the same process.
    QWidget foreign;
    foreign.resize(100, 100);
    foreign.show();
    foreign.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&foreign));
    // The end may come after the activation, so it is waited for, up to two seconds.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !styles.PickerRunning(); }, 2000));
    EXPECT_EQ(ends, Ids {"app-deactivated"});
}

}
