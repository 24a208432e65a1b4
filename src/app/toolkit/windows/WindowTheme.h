// The light or dark look of the framework's own controls in a window.
#pragma once

#include <QPalette>

#include <string>

class QWidget;

namespace Tamsel {

class WindowTheme {
public:
    WindowTheme() = delete;

    // The framework's palette from the design tokens: dark for the theme "Dark", light for any other
    // ("Gray" uses the light stock look).
    static QPalette Palette(const std::string& theme);
    // The window's palette for the theme.
    static void Apply(QWidget& window, const std::string& theme);

    // The look Apply last gave the widget's window, or the window a popup belongs to: "Dark" or
    // "Light". A popup with no owner takes the active window's; "Light" where none was applied.
    static std::string Variant(const QWidget& widget);
};

}
