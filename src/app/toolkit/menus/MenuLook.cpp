// Context menus styled from the tooltip and menu colours.
#include "toolkit/menus/MenuLook.h"

#include "toolkit/menus/PopupColours.h"
#include "toolkit/windows/frame/DesktopCompositing.h"
#include "toolkit/windows/WindowTheme.h"

#include <QMenu>

namespace Tamsel {
namespace {

constexpr const char* StyledLookProperty = "tamselMenuLook";

// Sets the sheet only when the look changed: a new sheet makes the menu lay out its items again.
void Style(QMenu& menu)
{
    const std::string theme = WindowTheme::Variant(menu);
    const bool rounded = DesktopCompositing::Active();
    const QString look = QString::fromStdString(theme) + (rounded ? QStringLiteral(" rounded") : QStringLiteral(" square"));
    if (menu.property(StyledLookProperty).toString() == look) {
        return;
    }
    menu.setProperty(StyledLookProperty, look);
    menu.setStyleSheet(MenuLook::StyleSheet(theme, rounded));
}

}

void MenuLook::Follow(QMenu& menu)
{
    if (menu.property(StyledLookProperty).isValid()) {
        return;
    }
    // The rounded corners show what lies behind the menu, where the desktop composes windows; a
    // menu made while it does not stays opaque, and a square sheet covers every pixel of it.
    if (DesktopCompositing::Active()) {
        menu.setAttribute(Qt::WA_TranslucentBackground);
    }
    Style(menu);
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&menu] { Style(menu); });
}

QString MenuLook::StyleSheet(const std::string& theme, bool rounded)
{
    const PopupColours colours = PopupColours::For(theme);
    // Margins and paddings read top, right, bottom, left. An item is 24 high: its contents with no
    // vertical padding, border or margin; the 10 beside its text keep it off the item's corners.
    return QStringLiteral(
        "QMenu { background-color: %1; border: 1px solid %2; border-radius: %7px; padding: 5px 0px; color: %3; }"
        "QMenu::item { min-height: 0px; height: 24px; margin: 0px 5px; padding: 0px 10px; border-radius: 4px;"
        " background-color: transparent; color: %3; }"
        "QMenu::item:selected { background-color: %4; color: %5; }"
        "QMenu::item:disabled { color: %6; }"
        "QMenu::separator { height: 1px; margin: 4px 5px; background-color: %2; }")
        .arg(colours.Surface.name(), colours.Border.name(), colours.Text.name(), colours.HoverBack.name(),
            colours.HoverText.name(), colours.DisabledText.name(), rounded ? QStringLiteral("8") : QStringLiteral("0"));
}

}
