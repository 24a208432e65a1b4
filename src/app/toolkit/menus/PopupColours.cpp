// Tooltip and menu colours from the design tokens.
#include "toolkit/menus/PopupColours.h"

#include "toolkit/colours/DesignTokens.h"

namespace Tamsel {

// Builds one set of popup colours by looking up the hex text of each design token for the given
// theme and parsing it into a QColor, so that no colour value is written here.
PopupColours PopupColours::For(const std::string& theme)
{
    const auto token = [&theme](const char* name) { return QColor(QString::fromStdString(DesignTokens::Hex(name, theme))); };
    return {
        .Surface = token("MenuSurface"),
        .Border = token("HeadLine"),
        .Text = token("Text"),
        .HoverBack = token("Fill"),
        .HoverText = token("OnFill"),
        .DisabledText = token("Disabled"),
        .RowHoverBack = token("Soft"),
        .RowShortcutText = token("TextMuted"),
    };
}

}
