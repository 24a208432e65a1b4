// Which controls take typed text, so that keys and commands leave them their characters.
#pragma once

class QWidget;

namespace Tamsel {

struct TextInputs {
    TextInputs() = delete;

    // A line, plain-text or rich-text edit, or the inline text editor.
    static bool IsTextBox(const QWidget* widget);
    // The application's focus is on a text box of the window.
    static bool FocusedIn(const QWidget& window);
};

}
