// What Qt draws itself in the run's theme and the interface font.
#include "host/theme/ApplicationLook.h"

#include "appearance/builtin/PlatformInterfaceFont.h"
#include "toolkit/windows/WindowTheme.h"

#include <QApplication>
#include <QToolTip>

namespace Tamsel::ApplicationLook {

namespace {

// The built-in text size of the own controls.
constexpr int InterfacePixelSize = 13;

}

QFont InterfaceFont()
{
    QFont font(PlatformInterfaceFont::Family(QFont::Normal, QFont::StyleNormal));
    font.setPixelSize(InterfacePixelSize);
    return font;
}

void Apply(const std::string& theme)
{
    const QFont font = InterfaceFont();
    const QPalette palette = WindowTheme::Palette(theme);
    QApplication::setFont(font);
    QApplication::setPalette(palette);
    QToolTip::setFont(font);
    QToolTip::setPalette(palette);
}

}
