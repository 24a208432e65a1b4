/*
 * Tells text-taking widgets by their class, derived classes included, and applies that test to the
 * focused widget of a given window.
 */
#include "toolkit/input/TextInputs.h"

#include "toolkit/fields/InlineTextEditor.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace Tamsel {

bool TextInputs::IsTextBox(const QWidget* widget)
{
    // A null widget fails every cast, so it is no text box.
    return qobject_cast<const QLineEdit*>(widget) != nullptr || qobject_cast<const QPlainTextEdit*>(widget) != nullptr
        || qobject_cast<const QTextEdit*>(widget) != nullptr || qobject_cast<const InlineTextEditor*>(widget) != nullptr;
}

bool TextInputs::FocusedIn(const QWidget& window)
{
    const QWidget* focused = QApplication::focusWidget();
    return focused != nullptr && focused->window() == &window && IsTextBox(focused);
}

}
