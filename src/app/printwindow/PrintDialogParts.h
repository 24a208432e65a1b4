// What the print window and its presets editor build alike: a scrolled column and the root panel
// of body, divider and footer.
#pragma once

#include <QPointer>

#include <string>

class QWidget;

namespace Tamsel {

class DialogWindow;
class UScroll;
class UiContext;

namespace PrintDialogParts {

// A vertical scroll area over an empty column the caller swaps its content into.
UScroll* ScrolledColumn(UiContext& context, const std::string& id, QPointer<QWidget>& column);
// Fills the window with its root panel: the body, a divider, the footer.
void Root(UiContext& context, DialogWindow& window, const std::string& panelId, const std::string& title, QWidget* body,
    QWidget* footer);

}

}
