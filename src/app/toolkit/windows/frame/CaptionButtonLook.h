// How the drawn caption buttons of the program's title bars look: the stock look, and the
// program's styling installed once at start.
#pragma once

#include <QColor>

#include <string>

class QApplication;

namespace Tamsel {

// Read by every caption button at each paint and layout, so installing it reaches buttons made
// before. UI thread only.
struct CaptionButtonLook {
    // The pointer-over colours of one theme variant.
    struct Hover {
        QColor Backing;
        QColor Border;
    };

    // The stock look: narrow buttons, disabled ones shown greyed, the theme's own hover.
    int Width = 32;
    int Spacing = 2;
    bool HideDisabled = false;
    // A glyph colour for the close button under the pointer; none keeps the window's text colour.
    QColor CloseGlyphHover;
    Hover Light {QColor(0xe5, 0xe5, 0xe5), QColor(0xe5, 0xe5, 0xe5)};
    Hover Dark {QColor(0x3a, 0x3a, 0x3a), QColor(0x3a, 0x3a, 0x3a)};

    // The hover colours of the window look "Dark" or "Light".
    const Hover& For(const std::string& variant) const { return variant == "Dark" ? Dark : Light; }

    // The look in force: the installed one, else the stock one.
    static const CaptionButtonLook& Current();
    // Puts the program's styling in force for the application's lifetime; later calls change nothing.
    static void Install(QApplication& application);
};

}
