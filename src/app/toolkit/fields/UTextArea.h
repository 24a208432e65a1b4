// The program's several-line text input: Qt's plain text editor, which keeps the editing, in the
// field's frame, with a placeholder, an error state and an optional length limit.
#pragma once

#include "toolkit/kit/DesignKit.h"
#include "toolkit/fields/ImeComposing.h"

#include <QPlainTextEdit>

#include <optional>
#include <string>

namespace Tamsel {

class UiContext;

// Return inserts a line break; lines wrap at the width; Tab moves the focus on. The height is the
// caller's and stays. With a limit the text never holds more than that many UTF-16 units: what
// typing or pasting brings beyond it is dropped at the caret. Colours come from the window's
// palette (the theme's), the frame from the design tokens "Field" and "FieldLine", or "ErrorIcon"
// while invalid. UI thread only; the context must outlive the area.
class UTextArea final : public DesignKit::TokenBox, public ImeComposing {
public:
    // The editor's object name is the element id; its accessible name the placeholder.
    UTextArea(UiContext& context, const std::string& id, const QString& placeholder, int height,
        std::optional<int> limit = std::nullopt);

    // The control that takes the keyboard; it answers ImeComposing as the area does.
    QPlainTextEdit& Editor() const noexcept { return *editor_; }
    QString Text() const { return editor_->toPlainText(); }
    // Replaces the text, held to the limit, with the caret at its end.
    void SetText(const QString& text);
    void SetReadOnly(bool readOnly);

    // Shown in the text's place while there is no text.
    QString Placeholder() const { return editor_->placeholderText(); }
    void SetPlaceholder(const QString& text);

    // The text is not acceptable: the border shows the error colour, focused or not.
    bool Invalid() const noexcept { return invalid_; }
    void SetInvalid(bool invalid);

    // An input method shows a non-empty pre-edit text: Enter and Escape belong to it.
    bool Composing() const noexcept override;

private:
    void HoldToLimit();

    QPlainTextEdit* editor_;
    std::optional<int> limit_;
    bool invalid_ = false;
};

}
