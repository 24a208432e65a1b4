// The composition flag of a text field from its input-method events.
#include "toolkit/fields/FieldImeGuard.h"

#include <QEvent>
#include <QInputMethodEvent>
#include <QWidget>

namespace Tamsel {

// Follows a field's composition by filtering its events, and as the field's child it lives no
// longer than the field does.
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
        // The listener runs before the flag changes, so Active() called from it still tells the
        // state before this event.
        if (heard_) {
            heard_(input.preeditString());
        }
        active_ = !input.preeditString().isEmpty();
        break;
    }
    case QEvent::Hide:
        active_ = false;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

}
