// The commands a focused text box answers itself, on the boxes themselves.
#include "../StyleEngineFixture.h"

#include "mainwindow/commands/FieldCommands.h"
#include "toolkit/fields/InlineTextEditor.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

// Sends command names through FieldCommands::Run to a QLineEdit, a QPlainTextEdit and an
// InlineTextEditor, and compares the text, selection or clipboard left behind. Each row of this
// table sets up a line edit (text, caret, optional selection, read-only flag) and gives the text
// expected after one delete-key command; a SelectedFrom of -1 means no selection is made. The
// inline editor needs the style engine fixture for its context and window, the plain Qt boxes do
// not.
struct FieldDeleteCase {
    const char* Name;
    QString Text;
    int Caret;
    int SelectedFrom;
    int SelectedLength;
    bool ReadOnly;
    QString After;
};

TEST(FieldCommandsTest, TheDeleteKeyTakesTheSelectionOrTheWholeCharacterBeforeTheCaret)
{
    // Three UTF-16 units: the letter e and the combining accent after it must go together, so a
    // caret at 3 leaves only "a".
    const QString accented = QStringLiteral("a") + QChar(u'e') + QChar(0x0301);
    // Each regional indicator takes two UTF-16 units, so the flag is four units long and the caret
    // stands at 5; removing one unit or one pair would leave half a flag.
    const QString flag = QStringLiteral("a") + QString::fromUtf8("\xF0\x9F\x87\xB7\xF0\x9F\x87\xBA");
    const FieldDeleteCase cases[] = {
        {"an accent made of two code points", accented, 3, -1, 0, false, QStringLiteral("a")},
        {"a flag of two surrogate pairs", flag, 5, -1, 0, false, QStringLiteral("a")},
        {"a plain letter in the middle", QStringLiteral("abc"), 2, -1, 0, false, QStringLiteral("ac")},
        {"the selection, not the character", QStringLiteral("abcd"), 4, 1, 2, false, QStringLiteral("ad")},
        {"nothing before the caret", QStringLiteral("abc"), 0, -1, 0, false, QStringLiteral("abc")},
        {"a read-only box", QStringLiteral("abc"), 3, -1, 0, true, QStringLiteral("abc")},
    };
    for (const FieldDeleteCase& row : cases) {
        SCOPED_TRACE(row.Name);
        QLineEdit line(row.Text);
        line.setReadOnly(row.ReadOnly);
        line.setCursorPosition(row.Caret);
        // Selecting comes after placing the caret, because setSelection moves the caret and
        // setCursorPosition drops a selection.
        if (row.SelectedFrom >= 0) {
            line.setSelection(row.SelectedFrom, row.SelectedLength);
        }
        Tamsel::FieldCommands::Run(line, "delete-key");
        EXPECT_EQ(line.text(), row.After);
    }
}

TEST(FieldCommandsTest, ARemovalIsOneUndoStepAndTheOtherCommandsAreTheBoxs)
{
    QLineEdit line(QStringLiteral("xé"));
    line.setCursorPosition(2);
    Tamsel::FieldCommands::Run(line, "delete-key");
    ASSERT_EQ(line.text(), QStringLiteral("x"));
    // A single undo has to bring the removed character back, so the removal may not be recorded in
    // several steps.
    Tamsel::FieldCommands::Run(line, "undo");
    EXPECT_EQ(line.text(), QStringLiteral("xé"));
    Tamsel::FieldCommands::Run(line, "all");
    EXPECT_EQ(line.selectedText(), QStringLiteral("xé"));
    Tamsel::FieldCommands::Run(line, "align1");
    EXPECT_EQ(line.text(), QStringLiteral("xé")) << "not a text box's command";

    QPlainTextEdit plain(QStringLiteral("ye") + QChar(0x0301));
    // textCursor returns a copy, so the moved cursor counts only once it is set back. Left at the
    // start, the caret would have nothing before it to delete.
    QTextCursor end = plain.textCursor();
    end.movePosition(QTextCursor::End);
    plain.setTextCursor(end);
    Tamsel::FieldCommands::Run(plain, "delete-key");
    EXPECT_EQ(plain.toPlainText(), QStringLiteral("y"));
}

class FieldCommandsOnTheInlineEditor : public StyleEngineFixture::StyleEngineFixture {};

TEST_F(FieldCommandsOnTheInlineEditor, TheCommandsActOnItAsOnALineEdit)
{
    Tamsel::InlineTextEditor editor(context,
        Tamsel::UiContext::Describe("editor.inline.doc.text", "Текст на этикетке", "field", "", std::nullopt),
        QStringLiteral("ye") + QChar(0x0301), &window);
    // No caret is placed here, so the expected "y" also relies on the editor opening with its
    // caret after the text.
    Tamsel::FieldCommands::Run(editor, "delete-key");
    EXPECT_EQ(editor.Text(), QStringLiteral("y")) << "the whole character before the caret";
    Tamsel::FieldCommands::Run(editor, "undo");
    EXPECT_EQ(editor.Text(), QStringLiteral("ye") + QChar(0x0301));
    Tamsel::FieldCommands::Run(editor, "redo");
    EXPECT_EQ(editor.Text(), QStringLiteral("y"));

    editor.SetText(QStringLiteral("Кефир\n1%"));
    Tamsel::FieldCommands::Run(editor, "all");
    // The line break must come back as a newline, not as the paragraph separator that
    // QTextCursor::selectedText gives.
    EXPECT_EQ(editor.SelectedText(), QStringLiteral("Кефир\n1%"));
    Tamsel::FieldCommands::Run(editor, "copy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Кефир\n1%"));
    Tamsel::FieldCommands::Run(editor, "cut");
    EXPECT_EQ(editor.Text(), QString());
    // What is pasted is what cut put on the clipboard. The second paste goes in after the first,
    // so the caret has to end up behind the inserted text.
    Tamsel::FieldCommands::Run(editor, "paste");
    Tamsel::FieldCommands::Run(editor, "paste");
    EXPECT_EQ(editor.Text(), QStringLiteral("Кефир\n1%Кефир\n1%"));
    // Five letters and the line break make six units, so deleting them joins nothing and leaves
    // the text from "1%" on.
    editor.SetSelection(0, 6);
    Tamsel::FieldCommands::Run(editor, "delete-key");
    EXPECT_EQ(editor.Text(), QStringLiteral("1%Кефир\n1%")) << "the selection, not a character";
}

}
