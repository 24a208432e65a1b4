// The hover row's paint from its state and its click: a single left press released over the row.
#include "toolkit/rows/HoverRow.h"

#include "toolkit/colours/DesignTokens.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/kit/TokenWatch.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace Tamsel {
namespace {

QColor HoverRowColour(const char* token, const std::string& theme)
{
    return QColor(QString::fromStdString(DesignTokens::Hex(token, theme)));
}

}

HoverRow::HoverRow(UiContext& context, std::function<void()> action, bool selected, bool outlined,
    std::optional<double> radius)
    : RoundedBox(radius.value_or(DefaultRadius))
    , context_(context)
    , action_(std::move(action))
    , selected_(selected)
    , outlined_(outlined)
{
    if (action_) {
        setCursor(Qt::PointingHandCursor);
    }
    new TokenWatch(context.Styles(), *this, [this] { Paint(); });
    Paint();
}

void HoverRow::SetSelected(bool selected)
{
    selected_ = selected;
    Paint();
}

void HoverRow::Paint()
{
    const std::string theme = DesignKit::Theme(context_);
    const QColor fill = selected_ ? HoverRowColour("Soft", theme)
        : pointerOver_            ? HoverRowColour("Hover", theme)
                                  : QColor(Qt::transparent);
    const QColor border = selected_ ? HoverRowColour("FieldLine", theme)
        : outlined_                 ? HoverRowColour("Line", theme)
                                    : QColor(Qt::transparent);
    border_ = border;
    // The box would lay its border under a transparent fill; the row strokes its own instead.
    SetColours(fill, std::nullopt);
}

void HoverRow::paintEvent(QPaintEvent* event)
{
    RoundedBox::paintEvent(event);
    if (border_.alpha() == 0) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(border_, 1));
    painter.setBrush(Qt::NoBrush);
    // Centred on the half pixel, so the 1-pixel line stays inside the bounds.
    painter.drawRoundedRect(BoxRect().adjusted(0.5, 0.5, -0.5, -0.5), Radius() - 0.5, Radius() - 0.5);
}

void HoverRow::enterEvent(QEnterEvent* event)
{
    pointerOver_ = true;
    Paint();
    RoundedBox::enterEvent(event);
}

void HoverRow::leaveEvent(QEvent* event)
{
    pointerOver_ = false;
    Paint();
    RoundedBox::leaveEvent(event);
}

void HoverRow::mousePressEvent(QMouseEvent* event)
{
    if (action_ && event->button() == Qt::LeftButton) {
        pressed_ = true;
        event->accept();
        return;
    }
    RoundedBox::mousePressEvent(event);
}

// Qt reports the second press of a double click here: it sets nothing, so a double click runs the
// action once and callers that want double clicks watch for them themselves.
void HoverRow::mouseDoubleClickEvent(QMouseEvent* event)
{
    pressed_ = false;
    // QWidget's own handler would take it for a press.
    event->setAccepted(HasAction());
}

void HoverRow::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasPressed = std::exchange(pressed_, false);
    const QPointF at = event->position();
    const bool inside = at.x() >= 0 && at.y() >= 0 && at.x() <= width() && at.y() <= height();
    if (!wasPressed || !inside || event->button() != Qt::LeftButton) {
        RoundedBox::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // The action may rebuild the list this row is in: nothing of the row is used after it.
    const std::function<void()> action = action_;
    ExceptionFence::Run(context_, window(), action);
}

}
