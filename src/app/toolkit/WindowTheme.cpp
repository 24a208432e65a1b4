// A window palette made from the design tokens.
#include "toolkit/WindowTheme.h"

#include "toolkit/DesignTokens.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace Tamsel {

void WindowTheme::Apply(QWidget& window, const std::string& theme)
{
    // Folding the theme into one of two names first means that the tokens below all come from the
    // same set, whatever string the caller passes.
    const std::string look = theme == "Dark" ? "Dark" : "Light";
    const auto token = [&look](const char* name) { return QColor(QString::fromStdString(DesignTokens::Hex(name, look))); };
    QPalette palette;
    palette.setColor(QPalette::Window, token("Panel"));
    palette.setColor(QPalette::WindowText, token("Text"));
    palette.setColor(QPalette::Base, token("Field"));
    palette.setColor(QPalette::AlternateBase, token("Stripe"));
    palette.setColor(QPalette::Text, token("Text"));
    palette.setColor(QPalette::PlaceholderText, token("TextMuted"));
    palette.setColor(QPalette::Button, token("Panel"));
    palette.setColor(QPalette::ButtonText, token("Text"));
    palette.setColor(QPalette::Highlight, token("Fill"));
    palette.setColor(QPalette::HighlightedText, token("OnFill"));
    palette.setColor(QPalette::ToolTipBase, token("MenuSurface"));
    palette.setColor(QPalette::ToolTipText, token("Text"));
    palette.setColor(QPalette::Link, token("Accent"));
    palette.setColor(QPalette::Mid, token("Line"));
    // The calls above name no colour group and so set the active, inactive and disabled groups
    // alike. The disabled colours must come after them; moved up, they would be overwritten.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, token("Disabled"));
    }
    palette.setColor(QPalette::Disabled, QPalette::Base, token("DisabledBack"));
    // Set once when complete, so the window sees a single palette change; child widgets without
    // colours of their own inherit it.
    window.setPalette(palette);
}

}
