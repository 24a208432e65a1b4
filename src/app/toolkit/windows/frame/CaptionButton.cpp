/*
 * Draws one title-bar button by hand and leaves pressing and clicking to QAbstractButton. The kind
 * decides both the glyph and the accessible name, so SetKind changes the two together and asks for
 * a repaint. Width and hover colours are read from CaptionButtonLook on each call and not stored,
 * so a look installed later shows at the next layout or paint. Hover events reach event(), which
 * schedules the paint in which the backing goes down first and PaintGlyph draws over it.
 */
#include "toolkit/windows/frame/CaptionButton.h"

#include "toolkit/windows/frame/CaptionButtonLook.h"
#include "toolkit/windows/WindowTheme.h"

#include <QEvent>
#include <QPainter>

namespace Tamsel {
namespace {

// The glyphs sit in a 10-pixel square, as the desktop's own caption buttons draw them.
constexpr int GlyphSide = 10;
// The stock close button turns red under the pointer; the program's look only whitens its glyph.
const QColor CloseHoverBacking("#E81123");

QString AccessibleName(CaptionKind kind)
{
    switch (kind) {
    case CaptionKind::Minimise:
        return QStringLiteral("Свернуть");
    case CaptionKind::Maximise:
        return QStringLiteral("Развернуть");
    case CaptionKind::Restore:
        return QStringLiteral("Восстановить");
    case CaptionKind::Close:
        return QStringLiteral("Закрыть");
    }
    // Reached only by a value outside the enumeration; the accessible name is then empty.
    return {};
}

}

CaptionButton::CaptionButton(CaptionKind kind, QWidget* parent)
    : QAbstractButton(parent)
    , kind_(kind)
{
    setFocusPolicy(Qt::NoFocus);
    // Without this attribute Qt sends no HoverEnter or HoverLeave, and event() would have nothing
    // to repaint on.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setAccessibleName(AccessibleName(kind));
}

void CaptionButton::SetKind(CaptionKind kind)
{
    // CaptionButtons::Sync calls this after many window events, so an unchanged kind must cost no
    // repaint.
    if (kind == kind_) {
        return;
    }
    kind_ = kind;
    setAccessibleName(AccessibleName(kind));
    update();
}

QSize CaptionButton::sizeHint() const { return {CaptionButtonLook::Current().Width, 32}; }

bool CaptionButton::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
        update();
        break;
    default:
        break;
    }
    return QAbstractButton::event(event);
}

void CaptionButton::paintEvent(QPaintEvent*)
{
    const CaptionButtonLook& look = CaptionButtonLook::Current();
    QPainter painter(this);
    // An enabled button takes the Active colour even in an inactive window; only disabling greys
    // the glyph.
    QColor glyph = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    if (isEnabled() && (underMouse() || isDown())) {
        if (kind_ == CaptionKind::Close) {
            painter.fillRect(rect(), CloseHoverBacking);
            if (look.CloseGlyphHover.isValid()) {
                glyph = look.CloseGlyphHover;
            }
        } else {
            const CaptionButtonLook::Hover& hover = look.For(WindowTheme::Variant(*this));
            painter.fillRect(rect(), hover.Backing);
            painter.setPen(hover.Border);
            // A one-pixel pen draws one pixel beyond the rectangle's width and height, so a 46 by
            // 32 button is outlined as 45 by 31 to keep the right and bottom lines inside it.
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }
    PaintGlyph(painter, glyph);
}

void CaptionButton::PaintGlyph(QPainter& painter, const QColor& colour) const
{
    // On a 46 by 32 button the box starts at (18, 11), and the inset line box runs from (18.5,
    // 11.5) to (27.5, 20.5).
    const QRectF box((width() - GlyphSide) / 2.0, (height() - GlyphSide) / 2.0, GlyphSide, GlyphSide);
    // Half-pixel lines stay one pixel wide and sharp.
    const QRectF line = box.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour, 1));
    switch (kind_) {
    case CaptionKind::Minimise:
        painter.drawLine(QPointF(line.left(), line.center().y()), QPointF(line.right(), line.center().y()));
        break;
    case CaptionKind::Maximise:
        painter.drawRect(line);
        break;
    case CaptionKind::Restore: {
        // The front window lower left, the back one showing at its top and right.
        const QRectF front = line.adjusted(0, 2, -2, 0);
        // With that box the front square spans 18.5 to 25.5 across and 13.5 to 20.5 down. The back
        // one shows as a line along y 11.5 and another down x 27.5, ending at y 18.5.
        painter.drawRect(front);
        painter.drawLine(QPointF(front.left() + 2, line.top()), QPointF(line.right(), line.top()));
        painter.drawLine(QPointF(line.right(), line.top()), QPointF(line.right(), front.bottom() - 2));
        break;
    }
    case CaptionKind::Close:
        // Only the cross has slanted lines, which would look stepped without smoothing.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawLine(box.topLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomLeft());
        break;
    }
}

}
