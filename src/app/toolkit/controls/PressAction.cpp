/*
 * Runs a stored callback on a widget's left mouse press from an event filter and swallows that
 * press, while every other event passes through to the widget unchanged.
 */
#include "toolkit/controls/PressAction.h"

#include <QMouseEvent>
#include <QWidget>

#include <utility>

namespace Tamsel {

PressAction::PressAction(QWidget& widget, std::function<void()> action) : QObject(&widget), action_(std::move(action))
{
    widget.installEventFilter(this);
    widget.setCursor(Qt::PointingHandCursor);
}

bool PressAction::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        event->accept();
        action_();
        return true;
    }
    return false;
}

}
