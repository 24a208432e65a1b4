// The several-line text input: its editor, its frame and its limit.
#include "toolkit/fields/UTextArea.h"

#include "toolkit/fields/FieldImeGuard.h"

#include <QSignalBlocker>
#include <QTextCursor>

#include <algorithm>

namespace Tamsel {
namespace {

// Wraps a plain text editor in a framed box and keeps its text within an optional length. Text
// that is typed, pasted or set from code reaches HoldToLimit through the editor's textChanged
// signal, connected in the constructor. SetText relies on that: the cut happens inside
// setPlainText, before the caret moves to the end. The editor subclass adds only the answer to
// whether an input method composes.
constexpr double AreaRadius = 6;
constexpr int AreaFontSize = 13;

// The key routes ask the focused widget, which is the editor, whether an input method composes.
class TextAreaEditor final : public QPlainTextEdit, public ImeComposing {
public:
    TextAreaEditor()
        : guard_(new FieldImeGuard(*this))
    {
    }

    bool Composing() const noexcept override { return guard_->Active(); }

private:
    FieldImeGuard* guard_;
};

}

UTextArea::UTextArea(UiContext& context, const std::string& id, const QString& placeholder, int height,
    std::optional<int> limit)
    : TokenBox(context, "Field", std::string("FieldLine"), AreaRadius)
    , editor_(new TextAreaEditor)
    , limit_(limit)
{
    editor_->setObjectName(QString::fromStdString(id));
    SetPlaceholder(placeholder);
    editor_->setFrameShape(QFrame::NoFrame);
    editor_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Wrapping at the widget's width also breaks overlong words, so there is nothing to scroll
    // sideways.
    editor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor_->setTabChangesFocus(true);
    editor_->document()->setDocumentMargin(2);
    QFont font = editor_->font();
    font.setPixelSize(AreaFontSize);
    editor_->setFont(font);
    SetPadding(QMargins(6, 4, 6, 4));
    SetChild(editor_);
    setFixedHeight(height);
    // Slots connected to this signal later run after the cut and see the trimmed text.
    QObject::connect(editor_, &QPlainTextEdit::textChanged, this, [this] { HoldToLimit(); });
}

void UTextArea::SetText(const QString& text)
{
    editor_->setPlainText(text);
    editor_->moveCursor(QTextCursor::End);
}

void UTextArea::SetReadOnly(bool readOnly) { editor_->setReadOnly(readOnly); }

void UTextArea::SetPlaceholder(const QString& text)
{
    editor_->setAccessibleName(text);
    editor_->setPlaceholderText(text);
}

void UTextArea::SetInvalid(bool invalid)
{
    if (invalid == invalid_) {
        return;
    }
    invalid_ = invalid;
    SetLineToken(std::string(invalid ? "ErrorIcon" : "FieldLine"));
}

bool UTextArea::Composing() const noexcept { return ImeComposing::In(editor_); }

void UTextArea::HoldToLimit()
{
    if (!limit_) {
        return;
    }
    const int limit = *limit_;
    QTextDocument* document = editor_->document();
    // The document counts its closing paragraph separator as one more character.
    const int excess = document->characterCount() - 1 - limit;
    if (excess <= 0) {
        return;
    }
    QTextCursor cursor = editor_->textCursor();
    const int end = cursor.position();
    // With limit 5, typing X after "ab" in "abcde" gives "abXcde": the caret is at 3 and the
    // excess is 1, so [2, 3) goes and the old text stays whole.
    const int start = std::max(0, end - excess);
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    // Without this the removal would emit textChanged and call this method again from within
    // itself.
    const QSignalBlocker quiet(editor_);
    cursor.removeSelectedText();
    // Text set from code, with the caret at its start, loses its tail instead.
    if (document->characterCount() - 1 > limit) {
        cursor.setPosition(limit);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    // textCursor() returned a copy; setting it back puts the visible caret at the cut.
    editor_->setTextCursor(cursor);
}

}
