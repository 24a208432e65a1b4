// The several-line text the support windows take from the user (a comment, a feedback text): the
// program's field look around Qt's plain text editor, which keeps the editing.
#pragma once

#include "toolkit/controls/DesignKit.h"

#include <QPlainTextEdit>

namespace Tamsel {

class UiContext;

// Enter inserts a line break; lines wrap at the width. The text never holds more than the limit
// of UTF-16 units: what typing or pasting brings beyond it is dropped at the caret. Colours come
// from the window's palette (the theme's), the frame from the design tokens "Field" and
// "FieldLine". UI thread only.
class SupportTextArea final : public DesignKit::TokenBox {
public:
    // The editor's object name is the element id; its accessible name the placeholder.
    SupportTextArea(UiContext& context, const std::string& id, const QString& placeholder, int limit, int height);

    QPlainTextEdit& Editor() const noexcept { return *editor_; }
    QString Text() const { return editor_->toPlainText(); }
    void SetReadOnly(bool readOnly);

private:
    void HoldToLimit();

    QPlainTextEdit* editor_;
    int limit_;
};

}
