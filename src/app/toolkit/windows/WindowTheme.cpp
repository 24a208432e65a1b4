// A window palette made from the design tokens.
#include "toolkit/windows/WindowTheme.h"

#include "toolkit/colours/DesignTokens.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QWidget>

namespace Tamsel {
namespace {

// Popups (menus, the tooltips' owners) are windows of their own: they find their look on the
// window that applied it.
constexpr const char* VariantProperty = "tamselThemeVariant";

// Starts at the widget itself and climbs parentWidget, which leads on from a popup to its owner,
// so the nearest marked ancestor wins. A null widget skips the loop and gives the empty string,
// which Variant counts on when no window is active.
QString AppliedVariant(const QWidget* widget)
{
    for (; widget; widget = widget->parentWidget()) {
        const QVariant variant = widget->property(VariantProperty);
        if (variant.isValid()) {
            return variant.toString();
        }
    }
    return {};
}

}

QPalette WindowTheme::Palette(const std::string& theme)
{
    // Only the exact spelling "Dark" picks the dark look; any other name, the empty one included,
    // falls to "Light", so the tokens are asked for two looks only.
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
    // The calls above name no colour group and so set every group, the disabled one too. The
    // disabled colours must therefore come after them, or they would be overwritten.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, token("Disabled"));
    }
    palette.setColor(QPalette::Disabled, QPalette::Base, token("DisabledBack"));
    return palette;
}

void WindowTheme::Apply(QWidget& window, const std::string& theme)
{
    window.setPalette(Palette(theme));
    // Makes the same comparison as Palette, so the recorded look matches the colours: "Gray" is
    // stored as "Light".
    window.setProperty(VariantProperty, QString::fromStdString(theme == "Dark" ? "Dark" : "Light"));
}

std::string WindowTheme::Variant(const QWidget& widget)
{
    QString variant = AppliedVariant(&widget);
    if (variant.isEmpty()) {
        variant = AppliedVariant(QApplication::activeWindow());
    }
    return variant.isEmpty() ? "Light" : variant.toStdString();
}

}
