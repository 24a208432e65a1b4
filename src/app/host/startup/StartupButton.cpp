// A button of the start-up windows.
#include "host/startup/StartupButton.h"

#include "host/startup/StartupLook.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace Tamsel {

namespace {

// Sizes a button to its caption and paints it without a style. The constructor sets the font that
// sizeHint measures, and paintEvent derives every colour from the state at that moment, looked up
// in the given theme.
constexpr int Height = 28;
constexpr int MinimumWidth = 88;
constexpr int ButtonSidePadding = 14;

}

StartupButton::StartupButton(const QString& text, bool primary, int cornerRadius, std::string theme, QWidget* parent)
    : QAbstractButton(parent)
    , primary_(primary)
    , cornerRadius_(cornerRadius)
    , theme_(std::move(theme))
{
    setText(text);
    QFont caption = font();
    caption.setPixelSize(13);
    setFont(caption);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

QSize StartupButton::sizeHint() const
{
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
    // A caption 40 wide gives 68 and is raised to 88; one 100 wide gives 128.
    return {std::max(MinimumWidth, textWidth + 2 * ButtonSidePadding), Height};
}

void StartupButton::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1-pixel border on whole pixels, which keeps it sharp and
    // inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const char* back = primary_ ? "Fill" : "Field";
    // The order matters: a pressed button is usually under the mouse too, so pressed is tested
    // before hover, and disabled overrides both.
    if (!isEnabled()) {
        back = "DisabledBack";
    } else if (isDown()) {
        back = primary_ ? "FillPressed" : "Pressed";
    } else if (underMouse()) {
        back = primary_ ? "FillHover" : "Hover";
    }
    painter.setBrush(StartupLook::Colour(back, theme_));
    painter.setPen(primary_ ? QPen(Qt::NoPen) : QPen(StartupLook::Colour("FieldLine", theme_), 1));
    painter.drawRoundedRect(box, cornerRadius_, cornerRadius_);
    if (hasFocus() && focusPolicy() != Qt::NoFocus) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(StartupLook::Colour("Accent", theme_), 1));
        // One pixel further in, the radius shrinks by one as well, so the focus ring runs parallel
        // to the outer corners.
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), cornerRadius_ - 1, cornerRadius_ - 1);
    }
    painter.setPen(StartupLook::Colour(!isEnabled() ? "Disabled" : primary_ ? "OnFill" : "Text", theme_));
    painter.drawText(rect().adjusted(ButtonSidePadding, 0, -ButtonSidePadding, 0), Qt::AlignCenter, text());
}

}
