// Which Qt events are routed input.
#include "toolkit/input/RoutedEvent.h"

#include <QInputMethodEvent>

namespace Tamsel {

std::optional<RoutedKind> RoutedKindOf(const QEvent& event)
{
    switch (event.type()) {
    // The press that opens a double click comes as MouseButtonPress and the second as
    // MouseButtonDblClick, so a PointerPressed handler hears both.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return RoutedKind::PointerPressed;
    case QEvent::MouseButtonRelease:
        return RoutedKind::PointerReleased;
    case QEvent::MouseMove:
        return RoutedKind::PointerMoved;
    case QEvent::Wheel:
        return RoutedKind::Wheel;
    case QEvent::KeyPress:
        return RoutedKind::KeyDown;
    case QEvent::KeyRelease:
        return RoutedKind::KeyUp;
    case QEvent::InputMethod:
        // The type test above makes the cast valid. While text is still being composed the commit
        // string is empty, so those events go to the widget unrouted.
        if (static_cast<const QInputMethodEvent&>(event).commitString().isEmpty()) {
            return std::nullopt;
        }
        return RoutedKind::TextInput;
    default:
        return std::nullopt;
    }
}

}
