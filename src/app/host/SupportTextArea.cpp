// The several-line text of the support windows.
#include "host/SupportTextArea.h"

#include <QSignalBlocker>
#include <QTextCursor>

namespace Tamsel {

// Puts a plain text editor in the field's frame and cuts its text back to the limit after a
// change. The textChanged signal leads to HoldToLimit, so typing, pasting and text set from code
// take the same path.
SupportTextArea::SupportTextArea(UiContext& context, const std::string& id, const QString& placeholder, int limit, int height)
    : TokenBox(context, "Field", std::string("FieldLine"), 6)
    , editor_(new QPlainTextEdit)
    , limit_(limit)
{
    editor_->setObjectName(QString::fromStdString(id));
    editor_->setAccessibleName(placeholder);
    editor_->setPlaceholderText(placeholder);
    editor_->setFrameShape(QFrame::NoFrame);
    editor_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab moves the focus on instead of entering a tab character.
    editor_->setTabChangesFocus(true);
    editor_->document()->setDocumentMargin(2);
    QFont font = editor_->font();
    font.setPixelSize(13);
    editor_->setFont(font);
    SetPadding(QMargins(6, 4, 6, 4));
    SetChild(editor_);
    setFixedHeight(height);
    QObject::connect(editor_, &QPlainTextEdit::textChanged, this, [this] { HoldToLimit(); });
}

void SupportTextArea::SetReadOnly(bool readOnly)
{
    editor_->setReadOnly(readOnly);
}

void SupportTextArea::HoldToLimit()
{
    QTextDocument* document = editor_->document();
    // The document counts its closing paragraph separator as one more character.
    const int excess = document->characterCount() - 1 - limit_;
    if (excess <= 0) {
        return;
    }
    QTextCursor cursor = editor_->textCursor();
    const int end = cursor.position();
    // With a limit of 10, 13 units and the caret at 8, units 5 to 8 go. With the caret at 2 only
    // two can go, and the cut below drops the last one.
    const int start = std::max(0, end - excess);
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    // Keeps the removals from raising textChanged and entering this method again.
    const QSignalBlocker quiet(editor_);
    cursor.removeSelectedText();
    // Text set from code, with the caret at its start, loses its tail instead.
    if (document->characterCount() - 1 > limit_) {
        cursor.setPosition(limit_);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    // textCursor returned a copy, so the caret moves only when it is set back.
    editor_->setTextCursor(cursor);
}

}
