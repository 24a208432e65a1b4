#include "toolkit/context/PrimaryButtonKey.h"

#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/fields/UField.h"
#include "toolkit/input/RoutedInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace Tamsel {

namespace {

// A focused control that takes Enter itself: a button, a text input whose Enter is a line break, or
// a field whose input method is composing.
bool FocusTakesEnter(const QWidget& window)
{
    const QWidget* focused = QApplication::focusWidget();
    if (!focused || focused->window() != &window) {
        return false;
    }
    return qobject_cast<const QAbstractButton*>(focused) || qobject_cast<const QTextEdit*>(focused)
        || qobject_cast<const QPlainTextEdit*>(focused) || UField::Composing(focused);
}

// A context menu or flyout of one of the window's controls is open.
bool PopupOpen(const QWidget& window)
{
    const QWidget* popup = QApplication::activePopupWidget();
    return popup && popup->parentWidget() && popup->parentWidget()->window() == &window;
}

}

void PrimaryButtonKey::Attach(UiContext& context, QWidget& window)
{
    RoutedInput::Add(context, window, RoutedKind::KeyDown, RoutedPhase::Bubble,
        [&context, &window](QEvent& event, RoutedEvent& routed) {
            const auto& key = static_cast<const QKeyEvent&>(event);
            const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
            if ((key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter) || modifiers != Qt::NoModifier) {
                return;
            }
            if (!window.isActiveWindow() || context.NativeDialogDepth() > 0 || context.Styles().PickerRunning()
                || FocusTakesEnter(window) || PopupOpen(window)) {
                return;
            }
            UButton* primary = PrimaryOf(window);
            if (!primary) {
                return;
            }
            routed.Handled = true;
            primary->click();
        });
}

UButton* PrimaryButtonKey::PrimaryOf(QWidget& window)
{
    // findChildren walks depth first, each parent before its children.
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        auto* button = dynamic_cast<UButton*>(widget);
        if (button && button->Primary && button->isVisible() && button->isEnabled()) {
            return button;
        }
    }
    return nullptr;
}

}
