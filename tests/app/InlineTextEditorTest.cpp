// The inline text editor with real keys, pointer clicks and input-method events: typing, line
// breaks, whole-character removal, caret moves, selection, undo, the clipboard and composition.
#include "InlineEditorFixture.h"

#include "toolkit/fields/InlineTextEditor.h"
#include "toolkit/fields/UField.h"
#include "toolkit/input/TextInputs.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QStyleHints>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace InlineTextEditorTests {

using namespace Tamsel;

// Drives one editor at a time through the events a user's keyboard, pointer, clipboard and input
// method would cause, and checks the text, caret and selection it then reports. Positions count
// UTF-16 units, so the accented letter here takes two and the flag below four, though each is one
// character to the user. Key events go straight to the editor, while pointer events go through the
// window and have to find it. The undo and blink tests pass time on the fixture's clock instead of
// waiting, and the caret's visibility is read from a picture of the widget.
const QString Accented = QStringLiteral("e") + QChar(0x0301);
// Two regional indicators, R and U: one flag of four UTF-16 units.
const QString Flag = QString::fromUtf8("\xF0\x9F\x87\xB7\xF0\x9F\x87\xBA");

// Sends one input-method step directly to the editor and returns once it is handled. A pre-edit
// alone keeps the composition open, a commit alone ends it with text, and both empty end it with
// none. No cursor attribute is sent, so the editor itself decides where the caret stands in the
// pre-edit.
void Compose(QWidget& editor, const QString& preedit, const QString& commit = {})
{
    QInputMethodEvent event(preedit, {});
    event.setCommitString(commit);
    QApplication::sendEvent(&editor, &event);
}

// Whether the editor kept the key for itself.
bool Taken(QWidget& editor, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text = {})
{
    // Only a press is sent, without a release. Qt passes an ignored key on to the parent widgets
    // before sendEvent returns, so false means that nothing from the editor up to its window
    // accepted it.
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&editor, &press);
    return press.isAccepted();
}

// Adds a look at the painted caret, since the editor's caret rectangle tells where it stands but
// not whether the blink shows it now. The check compares one pixel with pure black, so a test has
// to give the editor black text first.
class InlineTextEditorTest : public InlineEditorFixture::InlineEditorFixture {
protected:
    // Whether the caret's column shows in black, the colour the test gives the text.
    bool CaretShows(InlineTextEditor& editor)
    {
        // Queued events are handled first, so that the picture shows the state they lead to.
        QCoreApplication::processEvents();
        const QPointF centre = editor.TextToWidget().map(editor.CaretRect().center());
        // Rounded down to the pixel that holds the centre: a centre at 5.7 lies in column 5, while
        // rounding to the nearest would look at column 6, beside a caret one pixel wide.
        const QPoint middle(static_cast<int>(std::floor(centre.x())), static_cast<int>(std::floor(centre.y())));
        return editor.grab().toImage().pixelColor(middle) == Qt::black;
    }
};

TEST_F(InlineTextEditorTest, TypingAndEnterEditTheTextButTheWindowsEntersInsertNothing)
{
    InlineTextEditor* editor = Editor({});
    EXPECT_EQ(editor->accessibleName(), "Текст на этикетке");
    Type(*editor, "Молоко");
    QTest::keyClick(editor, Qt::Key_Return);
    Type(*editor, "3,2%");
    // Shift and the keypad's Enter still make a plain line break; only Ctrl or Meta turns Enter
    // into a key for the window.
    QTest::keyClick(editor, Qt::Key_Enter, Qt::KeypadModifier | Qt::ShiftModifier);
    EXPECT_EQ(editor->Text(), "Молоко\n3,2%\n");
    EXPECT_EQ(editor->Caret(), editor->Text().size());

    EXPECT_FALSE(Taken(*editor, Qt::Key_Return, Qt::ControlModifier)) << "Ctrl+Enter ends the editing";
    EXPECT_FALSE(Taken(*editor, Qt::Key_Enter, Qt::MetaModifier | Qt::KeypadModifier));
    EXPECT_FALSE(Taken(*editor, Qt::Key_Escape, {}));
    // The press carries a text of its own, as Ctrl+B does on a real keyboard. An editor that
    // inserted the text of any key would put an invisible character into the label.
    EXPECT_FALSE(Taken(*editor, Qt::Key_B, Qt::ControlModifier, QStringLiteral("\x02"))) << "no control characters";
    EXPECT_EQ(editor->Text(), "Молоко\n3,2%\n");
    EXPECT_TRUE(TextInputs::IsTextBox(editor)) << "commands leave its characters to it";
}

TEST_F(InlineTextEditorTest, BackspaceAndDeleteTakeWholeCharacters)
{
    struct Case {
        const char* name;
        QString text;
        int caret;
        Qt::Key key;
        QString after;
    };
    // Caret positions are in UTF-16 units: after "a" and the flag the caret is at 1 + 4 = 5, and
    // one Backspace has to take units 1 to 4 together. Taking a single unit would leave half a
    // surrogate pair. The last two rows press a key with nothing to remove, and the text must stay
    // as it is.
    const std::vector<Case> cases {
        {"an accent combined with its letter", "a" + Accented, 3, Qt::Key_Backspace, "a"},
        {"a flag of two regional indicators", "a" + Flag, 5, Qt::Key_Backspace, "a"},
        {"a line break", "ab\ncd", 3, Qt::Key_Backspace, "abcd"},
        {"the accent ahead", Accented + "b", 0, Qt::Key_Delete, "b"},
        {"the flag ahead", Flag + "b", 0, Qt::Key_Delete, "b"},
        {"nothing before the start", "ab", 0, Qt::Key_Backspace, "ab"},
        {"nothing after the end", "ab", 2, Qt::Key_Delete, "ab"},
    };
    InlineTextEditor* editor = Editor({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The text goes in before the caret, since the caret's position counts in the new text;
        // the same editor serves every row.
        editor->SetText(c.text);
        editor->SetCaret(c.caret);
        QTest::keyClick(editor, c.key);
        EXPECT_EQ(editor->Text(), c.after);
    }
    editor->SetText("abcdef");
    editor->SetSelection(1, 4);
    QTest::keyClick(editor, Qt::Key_Delete);
    EXPECT_EQ(editor->Text(), "aef") << "the selection goes, not a character beside it";
}

TEST_F(InlineTextEditorTest, ArrowsStepOverCharactersAndWordsAndHomeAndEndKeepToTheLine)
{
    // The flag fills 1 to 4 and the accented letter 5 and 6, so the stops are 1, 5 and 7. Any
    // position between them would split a character.
    InlineTextEditor* editor = Editor("a" + Flag + Accented);
    editor->SetCaret(1);
    QTest::keyClick(editor, Qt::Key_Right);
    EXPECT_EQ(editor->Caret(), 5) << "the flag is one step";
    QTest::keyClick(editor, Qt::Key_Right);
    EXPECT_EQ(editor->Caret(), 7) << "and the accented letter";
    QTest::keyClick(editor, Qt::Key_Left);
    QTest::keyClick(editor, Qt::Key_Left);
    EXPECT_EQ(editor->Caret(), 1);

    // The words begin at 0, 8 and 15, the line break is at 21 and the second line begins at 22.
    // The comma and the space after the first word are passed in one step, and so is the break.
    editor->SetText("Молоко, вторая строка\nтретья");
    editor->SetCaret(0);
    QTest::keyClick(editor, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(editor->Caret(), 8) << "to the start of the next word";
    QTest::keyClick(editor, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(editor->Caret(), 15);
    QTest::keyClick(editor, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(editor->Caret(), 22) << "over the line break to the next line's first word";
    QTest::keyClick(editor, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(editor->Caret(), 15);

    // The caret is at 15 here. End going to 21 and Home to 0 also need the first paragraph to fit
    // the default box on one line, as both keys keep to the line as it is shown.
    QTest::keyClick(editor, Qt::Key_End);
    EXPECT_EQ(editor->Caret(), 21) << "the end of the caret's line, before its break";
    QTest::keyClick(editor, Qt::Key_Home);
    EXPECT_EQ(editor->Caret(), 0);
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(editor->Caret(), editor->Text().size());
    QTest::keyClick(editor, Qt::Key_Home);
    EXPECT_EQ(editor->Caret(), 22);
    QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(editor->Caret(), 0);
}

TEST_F(InlineTextEditorTest, HomeAndEndOfAWrappedLineStayOnIt)
{
    // The box is narrow enough to break the paragraph at a space, so lines as shown and paragraphs
    // differ. The assertion below stops the test if a font change lets the text fit on one line,
    // where the expected positions would mean nothing.
    InlineTextEditor* editor = Editor("первое второе третье", {40, 40, 80, 120});
    ASSERT_GE(editor->RangeRects(0, editor->Text().size()).size(), 2) << "the text wraps in 80 pixels";
    editor->SetCaret(2);
    QTest::keyClick(editor, Qt::Key_End);
    EXPECT_EQ(editor->Caret(), 6) << "before the space the line broke at";
    // Position 6 could be drawn at the end of the first line or at the start of the second; the
    // equal tops show that End left the caret on the line it was on.
    EXPECT_EQ(editor->PositionRect(editor->Caret()).top(), editor->PositionRect(2).top());
    // Right steps over the space from 6 to 7, onto the second line. End and then Home from there
    // must come back to 7, not to the paragraph's start at 0.
    QTest::keyClick(editor, Qt::Key_Right);
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClick(editor, Qt::Key_Home);
    EXPECT_EQ(editor->Caret(), 7) << "the second line begins after the space";
}

TEST_F(InlineTextEditorTest, UpAndDownMoveBetweenLinesKeepingTheColumn)
{
    // The lines begin at 0, 15 and 18. The first and third hold the same text, so the same
    // horizontal place means the same character: 10 on the first line is 18 + 10 = 28 on the
    // third.
    InlineTextEditor* editor = Editor("длинная строка\nab\nдлинная строка");
    editor->SetCaret(10);
    // The kept column is a distance in pixels, not a count of characters. It has to survive the
    // short line, where the caret can only stand at the end, 17.
    const double column = editor->PositionRect(10).x();
    QTest::keyClick(editor, Qt::Key_Down);
    EXPECT_EQ(editor->Caret(), 17) << "the short line's end";
    QTest::keyClick(editor, Qt::Key_Down);
    EXPECT_EQ(editor->Caret(), 28) << "back at the column it came from";
    EXPECT_NEAR(editor->PositionRect(editor->Caret()).x(), column, 1);
    QTest::keyClick(editor, Qt::Key_Down);
    EXPECT_EQ(editor->Caret(), editor->Text().size()) << "past the last line: the end";
    // Shift+Up from the end leaves the anchor at the end and moves the caret up, so the caret is
    // the start of the selection.
    QTest::keyClick(editor, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(editor->SelectionEnd(), editor->Text().size());
    EXPECT_EQ(editor->SelectionStart(), editor->Caret());
    editor->SetCaret(3);
    QTest::keyClick(editor, Qt::Key_Up);
    EXPECT_EQ(editor->Caret(), 0) << "above the first line: the start";
}

TEST_F(InlineTextEditorTest, ShiftSelectsAndTypingReplacesTheSelection)
{
    // The first Shift+Left needs a new editor to open with its caret at the end, 11. It goes to
    // 10, and Ctrl+Shift+Left then jumps from before the percent sign to 7, where the number
    // begins, while the anchor stays at 11.
    InlineTextEditor* editor = Editor("Молоко 3,2%");
    QTest::keyClick(editor, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(editor, Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(editor->SelectedText(), "3,2%");
    EXPECT_EQ(editor->Anchor(), 11);
    QTest::keyClick(editor, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(editor->SelectedText(), "Молоко 3,2%");
    QTest::keyClick(editor, Qt::Key_Right);
    EXPECT_EQ(editor->Caret(), 11) << "Right without Shift ends the selection at its end";
    EXPECT_EQ(editor->SelectedText(), "");
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(editor->SelectionStart(), 0);
    EXPECT_EQ(editor->SelectionEnd(), 11);
    // The first letter replaces all eleven characters; the other four are put in after it.
    Type(*editor, "Кефир");
    EXPECT_EQ(editor->Text(), "Кефир");
}

TEST_F(InlineTextEditorTest, UndoTakesBackTypingRunsAndStepsThatACaretJumpOrAPauseBegan)
{
    // The text grows from "abc" through "abXc" and "abXYc" to "abXYZc", and two Backspaces leave
    // "abXY". A caret move separates the X from "abc", and the two-second pause separates the Z
    // from the Y, but 400 milliseconds do not separate Y from X.
    InlineTextEditor* editor = Editor({});
    Type(*editor, "abc");
    QTest::keyClick(editor, Qt::Key_Left);
    Type(*editor, "X");
    clock->Pass(std::chrono::milliseconds(400));
    Type(*editor, "Y");
    clock->Pass(std::chrono::seconds(2));
    Type(*editor, "Z");
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Backspace);
    ASSERT_EQ(editor->Text(), "abXY");

    // Four undos for five kinds of change: the two Backspaces come back together, then Z, then X
    // with Y, then "abc" as one run. A limit on the pause below 400 milliseconds or above two
    // seconds would change this list.
    const std::vector<QString> undone {"abXYZc", "abXYc", "abc", ""};
    for (const QString& expected : undone) {
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(editor->Text(), expected);
    }
    EXPECT_FALSE(editor->CanUndo());
    EXPECT_EQ(editor->Caret(), 0);
    // Both shortcuts redo, Ctrl+Shift+Z here and Ctrl+Y below, and the caret comes back with the
    // text: 3 is right after "abc".
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(editor->Text(), "abc");
    EXPECT_EQ(editor->Caret(), 3);
    QTest::keyClick(editor, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(editor->Text(), "abXYc");
    Type(*editor, "!");
    EXPECT_FALSE(editor->CanRedo()) << "a new change drops the steps to redo";
    editor->SetText("fresh");
    EXPECT_FALSE(editor->CanUndo()) << "a text set from outside starts a new history";
}

TEST_F(InlineTextEditorTest, CopyCutAndPasteGoThroughTheClipboardAsPlainText)
{
    InlineTextEditor* editor = Editor("Годен до 12.05");
    editor->SetSelection(0, 5);
    QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Годен");
    // Cutting without selecting again shows that the copy left the selection in place.
    QTest::keyClick(editor, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(editor->Text(), " до 12.05");
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor->Text(), " до 12.05Годен");

    // A carriage return with a line feed must become one break, not two, and a lone carriage
    // return also becomes one.
    QGuiApplication::clipboard()->setText("партия\r\nномер\rтри");
    editor->SelectAll();
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor->Text(), "партия\nномер\nтри") << "line breaks of other systems become the editor's";
    // The paste replaced a selection, so this single undo has to bring back the removed text as
    // well as take out the pasted one.
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor->Text(), " до 12.05Годен") << "a paste is one step";
}

TEST_F(InlineTextEditorTest, SelectionAndTextChangesAreReportedOnce)
{
    InlineTextEditor* editor = Editor("0123456789");
    int selections = 0;
    int texts = 0;
    // Subscribed after the editor is set up, so both counts start with the changes made below.
    editor->SelectionChanged.Subscribe([&] { ++selections; });
    editor->TextChanged.Subscribe([&] { ++texts; });

    // The first argument is the anchor and the second the caret, so a caret before the anchor is
    // kept as given, while the start and end are reported in order.
    editor->SetSelection(7, 2);
    EXPECT_EQ(editor->Caret(), 2) << "a backward selection";
    EXPECT_EQ(editor->Anchor(), 7);
    EXPECT_EQ(editor->SelectionStart(), 2);
    EXPECT_EQ(editor->SelectionEnd(), 7);
    editor->SetSelection(7, 2);
    EXPECT_EQ(selections, 1) << "the same selection again is no change";
    EXPECT_EQ(texts, 0);

    // Positions outside the text are drawn in to its ends, -4 to 0 and 99 to 10. This is the
    // second report and the caret set at 4 is the third.
    editor->SetSelection(-4, 99);
    EXPECT_EQ(editor->SelectionStart(), 0);
    EXPECT_EQ(editor->SelectionEnd(), 10);
    editor->SetCaret(4);
    EXPECT_EQ(selections, 3);

    // One typed letter changes the text and moves the caret, and each is reported once. The caret
    // is then at 5, so the six inserted characters end at 11.
    Type(*editor, "x");
    EXPECT_EQ(texts, 1);
    EXPECT_EQ(selections, 4);
    editor->Insert("{Цена}");
    EXPECT_EQ(editor->Text(), "0123x{Цена}456789");
    EXPECT_EQ(editor->Caret(), 11) << "the caret right after what was inserted";
    EXPECT_EQ(texts, 2);
}

TEST_F(InlineTextEditorTest, PressPlacesTheCaretShiftExtendsDragSelectsAndDoubleClickTakesAWord)
{
    InlineTextEditor* editor = Editor("Молоко пастеризованное 3,2%");
    Click(BeforeCharacter(*editor, 3));
    EXPECT_EQ(editor->Caret(), 3);
    EXPECT_EQ(editor->SelectedText(), "");
    // The earlier click left the anchor at 3. Extending to 10 takes the characters 3 to 9, the
    // space between the words included.
    Click(BeforeCharacter(*editor, 10), Qt::ShiftModifier);
    EXPECT_EQ(editor->SelectedText(), "око пас");

    // Two moves, so that the caret has to follow the pointer while the anchor stays where the
    // button went down.
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, BeforeCharacter(*editor, 1));
    QTest::mouseMove(window.windowHandle(), BeforeCharacter(*editor, 4));
    QTest::mouseMove(window.windowHandle(), BeforeCharacter(*editor, 9));
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, BeforeCharacter(*editor, 9));
    EXPECT_EQ(editor->Anchor(), 1);
    EXPECT_EQ(editor->Caret(), 9);

    // Character 12 is inside the word that runs from 7 to 21; the spaces on both sides stay out of
    // the selection.
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, BeforeCharacter(*editor, 12));
    EXPECT_EQ(editor->SelectedText(), "пастеризованное");
}

TEST_F(InlineTextEditorTest, TheCaretBlinksAtTheFlashTimeWhileFocusedAndShowsAfterEveryMove)
{
    // The flash time covers a full cycle, shown and hidden, so the caret changes at each half of
    // it. A platform may give 0 to turn blinking off, and the test could not tell the phases apart
    // then.
    const auto half = std::chrono::milliseconds(QGuiApplication::styleHints()->cursorFlashTime() / 2);
    ASSERT_GT(half.count(), 0);
    InlineTextEditor* editor = Editor("Сыр");
    editor->SetElementColour(QColor(Qt::black));
    EXPECT_TRUE(CaretShows(*editor));
    clock->Pass(half);
    EXPECT_FALSE(CaretShows(*editor));
    clock->Pass(half);
    EXPECT_TRUE(CaretShows(*editor));
    // After this third half the caret would be hidden; the key press below has to start the shown
    // phase again.
    clock->Pass(half);
    QTest::keyClick(editor, Qt::Key_Left);
    EXPECT_TRUE(CaretShows(*editor)) << "a move shows it at once";
    editor->clearFocus();
    EXPECT_FALSE(CaretShows(*editor)) << "no caret without the focus";
}

TEST_F(InlineTextEditorTest, APreeditComposesAtTheCaretUntilItsCommit)
{
    InlineTextEditor* editor = Editor("Цена: ");
    // The text is six characters long and the caret is at its end. Until the commit, the text and
    // the input method's view of it must leave the pre-edit out, or the input method would see its
    // own characters twice.
    Compose(*editor, "ни");
    EXPECT_TRUE(editor->Composing());
    EXPECT_TRUE(UField::Composing(editor)) << "the windows ask through the field";
    EXPECT_EQ(editor->Text(), "Цена: ") << "the pre-edit is shown, not yet the text";
    EXPECT_GT(editor->CaretRect().x(), editor->PositionRect(6).x()) << "the caret stands inside the pre-edit";
    EXPECT_EQ(editor->inputMethodQuery(Qt::ImSurroundingText).toString(), "Цена: ");
    EXPECT_EQ(editor->inputMethodQuery(Qt::ImCursorPosition).toInt(), 6);

    // The commit takes the place of the pre-edit: 6 + 4 = 10, with nothing of the composed letters
    // left beside it.
    Compose(*editor, {}, "ниже");
    EXPECT_FALSE(editor->Composing());
    EXPECT_FALSE(UField::Composing(editor));
    EXPECT_EQ(editor->Text(), "Цена: ниже");
    EXPECT_EQ(editor->Caret(), 10);

    editor->SetSelection(6, 10);
    // The four selected characters go as soon as the composition begins, so ending it with nothing
    // does not bring them back.
    Compose(*editor, "в");
    EXPECT_EQ(editor->Text(), "Цена: ") << "a composition replaces the selection it begins over";
    Compose(*editor, {});
    EXPECT_FALSE(editor->Composing()) << "an emptied pre-edit ends it";
    Compose(*editor, "х");
    editor->hide();
    EXPECT_FALSE(editor->Composing()) << "a hidden editor composes no more";
}

TEST_F(InlineTextEditorTest, InputMethodsSeeTheCaretsParagraphAndItsTurnedRectangle)
{
    InlineTextEditor* editor = Editor("первая\nвторая строка", {40, 40, 200, 80}, 90);
    // The second paragraph begins at 7, and input methods get positions counted from there: the
    // caret at 13 becomes 6 and the anchor at 9 becomes 2.
    editor->SetSelection(9, 13);
    EXPECT_TRUE(editor->inputMethodQuery(Qt::ImEnabled).toBool());
    EXPECT_EQ(editor->inputMethodQuery(Qt::ImSurroundingText).toString(), "вторая строка");
    EXPECT_EQ(editor->inputMethodQuery(Qt::ImCursorPosition).toInt(), 6);
    EXPECT_EQ(editor->inputMethodQuery(Qt::ImAnchorPosition).toInt(), 2);
    EXPECT_EQ(editor->inputMethodQuery(Qt::ImCurrentSelection).toString(), "орая");
    // Given in the widget's coordinates, after the rotation. A quarter turn swaps the sides, so
    // the caret's one-pixel width becomes the height here.
    const QRectF caret = editor->inputMethodQuery(Qt::ImCursorRectangle).toRectF();
    EXPECT_NEAR(caret.height(), 1, 0.01) << "the upright caret column lies across at 90 degrees";
    EXPECT_NEAR(caret.width(), editor->CaretRect().height(), 0.01);
    EXPECT_TRUE(editor->rect().contains(caret.center().toPoint()));
}

}
