/*
 * Watches a field's events to track in active_ whether an input method composition is open,
 * passing each preedit text to heard_ on the way.
 */
#include "toolkit/FieldImeGuard.h"

#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWidget>

namespace Tamsel {

FieldImeGuard::FieldImeGuard(QWidget& field)
    : QObject(&field)
{
    field.installEventFilter(this);
}

bool FieldImeGuard::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::InputMethod: {
        const auto& input = static_cast<const QInputMethodEvent&>(*event);
        // Runs before active_ changes, so during the call active_ still holds the state from
        // before this event.
        if (heard_) {
            heard_(input.preeditString());
        }
        active_ = !input.preeditString().isEmpty();
        break;
    }
    case QEvent::KeyPress:
        // Typed text reaches the field only when no composition holds the keys.
        if (!static_cast<const QKeyEvent&>(*event).text().isEmpty()) {
            active_ = false;
        }
        break;
    case QEvent::Hide:
        active_ = false;
        break;
    default:
        break;
    }
    // The base filter returns false, so the field still receives the event.
    return QObject::eventFilter(watched, event);
}

}
