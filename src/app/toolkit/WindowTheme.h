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
};

}
