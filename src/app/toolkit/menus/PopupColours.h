// The colours every tooltip and context menu of the program is drawn in, one set per look.
#pragma once

#include <QColor>

#include <string>

namespace Tamsel {

// Opaque colours of the design tokens. The shortcut text of the item under the pointer takes the
// item's text colour under the pointer.
struct PopupColours {
    // Menu and tooltip surface: "MenuSurface".
    QColor Surface;
    // Menu and tooltip border: "HeadLine".
    QColor Border;
    // Menu item and tooltip text: "Text".
    QColor Text;
    // Menu item background under the pointer: "Fill".
    QColor HoverBack;
    // Menu item text under the pointer: "OnFill".
    QColor HoverText;
    // Text of a menu item that cannot be chosen: "Disabled".
    QColor DisabledText;
    // Background under the pointer of a menu row whose styled caption keeps its own colour: "Soft".
    QColor RowHoverBack;
    // The shortcut text of such a row: "TextMuted".
    QColor RowShortcutText;

    // The dark token values for "Dark", the light ones for every other theme.
    static PopupColours For(const std::string& theme);
};

}
