// The light or dark look of the framework's own controls in a window.
#pragma once

#include <string>

class QWidget;

namespace Tamsel {

class WindowTheme {
public:
    WindowTheme() = delete;

    // Dark for the theme "Dark", light for any other ("Gray" uses the light stock look): the
    // window's palette from the design tokens.
    static void Apply(QWidget& window, const std::string& theme);

    // The look Apply last gave the widget's window, or the window a popup belongs to: "Dark" or
    // "Light". A popup with no owner takes the active window's; "Light" where none was applied.
    static std::string Variant(const QWidget& widget);
};

}
