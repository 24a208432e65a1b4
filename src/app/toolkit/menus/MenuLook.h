// The look of every context menu: surface, border, corners and item sizes, in the colours of the
// look of the window the menu belongs to; square where the desktop composes no windows.
#pragma once

#include <QString>

#include <string>

class QMenu;

namespace Tamsel {

class MenuLook {
public:
    MenuLook() = delete;

    // Styles the menu now and again whenever it is about to show, so that a menu made before a
    // theme change opens in the new look. Once per menu, before it is first laid out.
    static void Follow(QMenu& menu);

    // The menu's style sheet for the theme ("Dark", else the light look): with rounded corners, or
    // square where the desktop composes no windows.
    static QString StyleSheet(const std::string& theme, bool rounded);
};

}
