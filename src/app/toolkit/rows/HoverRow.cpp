// The hover row's paint from its state and its click: a single left press released over the row.
#include "toolkit/rows/HoverRow.h"

#include "toolkit/colours/DesignTokens.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/kit/TokenWatch.h"

#include <QEnterEvent>
#include <QMouseEvent>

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
    SetColours(fill, border);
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
    RoundedBox::mouseDoubleClickEvent(event);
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
