// Drawing and placing the tooltip box in its window.
#include "toolkit/controls/TooltipOverlay.h"

#include "toolkit/menus/PopupColours.h"
#include "toolkit/windows/WindowTheme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace Tamsel {
namespace {

constexpr int VerticalOffset = 4;
constexpr int PaddingX = 8;
constexpr int PaddingY = 3;
constexpr int BorderThickness = 1;
constexpr double TooltipCornerRadius = 6;
constexpr int FontPixels = 12;
// A long tip wraps into lines rather than running across the window.
constexpr int MaxWidth = 320;
constexpr int TextFlags = Qt::AlignCenter | Qt::TextWordWrap;

// What the box puts around its text on each side.
constexpr int InsetX = PaddingX + BorderThickness;
constexpr int InsetY = PaddingY + BorderThickness;

}

TooltipOverlay::TooltipOverlay(QWidget& window)
    : QWidget(&window)
{
    setObjectName(QStringLiteral("tamselTooltip"));
    // A tooltip never takes the pointer or the focus from what lies under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    QFont tipFont = font();
    tipFont.setPixelSize(FontPixels);
    setFont(tipFont);
    hide();
}

TooltipOverlay& TooltipOverlay::In(QWidget& window)
{
    TooltipOverlay* overlay = Find(window);
    return overlay ? *overlay : *new TooltipOverlay(window);
}

TooltipOverlay* TooltipOverlay::Find(const QWidget& window)
{
    for (QObject* child : window.children()) {
        if (auto* overlay = dynamic_cast<TooltipOverlay*>(child)) {
            return overlay;
        }
    }
    return nullptr;
}

void TooltipOverlay::Open(const QWidget& host, const QString& text)
{
    host_ = QRect(host.mapTo(parentWidget(), QPoint(0, 0)), host.size());
    text_ = text;
    Place(host_);
    raise();
    show();
    update();
}

void TooltipOverlay::SetText(const QString& text)
{
    text_ = text;
    Place(host_);
    update();
}

QSize TooltipOverlay::sizeHint() const
{
    const int widest = std::min(MaxWidth, parentWidget()->width()) - 2 * InsetX;
    const QRect text = QFontMetrics(font()).boundingRect(QRect(0, 0, std::max(widest, 1), 1 << 20), TextFlags, text_);
    return {text.width() + 2 * InsetX, text.height() + 2 * InsetY};
}

void TooltipOverlay::Place(const QRect& host)
{
    const QSize size = sizeHint();
    const QSize room = parentWidget()->size();
    const int x = std::clamp(host.x() + (host.width() - size.width()) / 2, 0, std::max(0, room.width() - size.width()));
    int y = host.y() + host.height() + VerticalOffset;
    if (y + size.height() > room.height()) {
        y = std::max(0, host.y() - VerticalOffset - size.height());
    }
    setGeometry(QRect(QPoint(x, y), size));
}

void TooltipOverlay::paintEvent(QPaintEvent* /*event*/)
{
    const PopupColours colours = PopupColours::For(WindowTheme::Variant(*this));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen runs on the middle of the outermost pixel ring, so the border covers it whole.
    const double half = BorderThickness / 2.0;
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), TooltipCornerRadius, TooltipCornerRadius);
    painter.setPen(QPen(colours.Border, BorderThickness));
    painter.setBrush(colours.Surface);
    painter.drawPath(box);
    painter.setPen(colours.Text);
    painter.drawText(rect().adjusted(InsetX, InsetY, -InsetX, -InsetY), TextFlags, text_);
}

}
