/*
 * Applies an editing command, given by its id, to whichever kind of text field has been passed in.
 * The widget's runtime type selects a helper for line edits, text edits or the inline editor, and
 * that helper maps the id to the field's own operation. An unknown id or another kind of widget
 * does nothing. "delete-key" behaves like Backspace: it removes the selection, or else the
 * character before the caret.
 */
#include "mainwindow/commands/FieldCommands.h"

#include "rendering/text/GraphemeClusters.h"
#include "toolkit/fields/InlineTextEditor.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <string>

namespace Tamsel {

namespace {

// The start of the last character (grapheme cluster) that begins before the caret.
int FieldCharacterStartBefore(const QString& text, int caret)
{
    // The view borrows the string's buffer, so text must outlive it. It counts UTF-16 units, the
    // same units as the line's cursor position.
    const std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
    const Orvane::Rendering::GraphemeClusters clusters(units);
    int start = 0;
    // For "a" followed by a two-unit emoji the clusters start at 0 and 1. With the caret at 3 the
    // result is 1, so both halves of the emoji go together. A caret at 0 gives 0.
    for (std::size_t index = 0; index < clusters.Count() && clusters.Start(index) < caret; ++index) {
        start = clusters.Start(index);
    }
    return start;
}

void RunOnLine(QLineEdit& line, std::string_view id)
{
    if (id == "all") {
        line.selectAll();
    } else if (id == "cut") {
        line.cut();
    } else if (id == "copy") {
        line.copy();
    } else if (id == "paste") {
        line.paste();
    } else if (id == "undo") {
        line.undo();
    } else if (id == "redo") {
        line.redo();
    } else if (id == "delete-key" && !line.isReadOnly()) {
        if (!line.hasSelectedText()) {
            const int caret = line.cursorPosition();
            // Without this return nothing would be selected, and del() would remove the character
            // to the right of the caret.
            if (caret == 0) {
                return;
            }
            const int start = FieldCharacterStartBefore(line.text(), caret);
            line.setSelection(start, caret - start);
        }
        // The line's own undo records the removal of the selection as one step.
        line.del();
    }
}

// One template serves QTextEdit and QPlainTextEdit, which offer the same calls but share no base
// class that declares them.
template <typename Edit> void RunOnTextEdit(Edit& edit, std::string_view id)
{
    if (id == "all") {
        edit.selectAll();
    } else if (id == "cut") {
        edit.cut();
    } else if (id == "copy") {
        edit.copy();
    } else if (id == "paste") {
        edit.paste();
    } else if (id == "undo") {
        edit.undo();
    } else if (id == "redo") {
        edit.redo();
    } else if (id == "delete-key" && !edit.isReadOnly()) {
        // textCursor() returns a copy, so the field's caret follows only once the cursor is set
        // back. At the start of the document the move fails, the selection stays empty and nothing
        // is removed.
        QTextCursor cursor = edit.textCursor();
        if (!cursor.hasSelection()) {
            // The text layout moves by whole characters.
            cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
        }
        cursor.removeSelectedText();
        edit.setTextCursor(cursor);
    }
}

void RunOnInline(InlineTextEditor& editor, std::string_view id)
{
    if (id == "all") {
        editor.SelectAll();
    } else if (id == "cut") {
        editor.Cut();
    } else if (id == "copy") {
        editor.Copy();
    } else if (id == "paste") {
        editor.Paste();
    } else if (id == "undo") {
        editor.Undo();
    } else if (id == "redo") {
        editor.Redo();
    } else if (id == "delete-key") {
        // Backspace's own step: the selection, else the whole character before the caret.
        editor.DeleteBackward();
    }
}

}

void FieldCommands::Run(QWidget& field, std::string_view id)
{
    if (auto* line = qobject_cast<QLineEdit*>(&field)) {
        RunOnLine(*line, id);
    } else if (auto* text = qobject_cast<QTextEdit*>(&field)) {
        RunOnTextEdit(*text, id);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(&field)) {
        RunOnTextEdit(*plain, id);
    } else if (auto* editor = qobject_cast<InlineTextEditor*>(&field)) {
        RunOnInline(*editor, id);
    }
}

}
