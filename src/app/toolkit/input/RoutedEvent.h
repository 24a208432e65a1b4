// The routed input model over Qt's delivery: the kinds of routed input, the two phases and the record
// every handler gets.
#pragma once

#include <QEvent>

#include <functional>
#include <optional>

class QWidget;

namespace Tamsel {

// A double click is a press: Qt sends MouseButtonDblClick in place of the second press. Typed
// characters come as KeyDown with their text, as Qt delivers them; TextInput is text an input
// method commits.
enum class RoutedKind { PointerPressed, PointerReleased, PointerMoved, Wheel, KeyDown, KeyUp, TextInput };

// Preview (tunnelling) runs from the top-level window down to the target; Bubble is Qt's ordinary
// delivery, from the target up through its parents.
enum class RoutedPhase { Preview, Bubble };

// Whether a handler also hears an event already handled, by a handler or by a widget that accepted it.
enum class HandledEvents { Skipped, Heard };

struct RoutedEvent {
    // The widget Qt delivers the event to first; none once it is destroyed.
    QWidget* Target = nullptr;
    RoutedPhase Phase = RoutedPhase::Preview;
    // Set by a handler to end the route; in the bubbling phase a widget that accepts the event sets it.
    bool Handled = false;
};

// The event is Qt's (QMouseEvent, QWheelEvent, QKeyEvent, QInputMethodEvent). Qt gives each widget
// a copy of a pointer event with positions local to that widget, and the handlers of a widget may
// run with another widget's copy: read globalPosition() and map it to the widget in question.
using RoutedHandler = std::function<void(QEvent& event, RoutedEvent& routed)>;

// The routed kind of a Qt event; none for any other event and for an input method event that
// commits no text.
std::optional<RoutedKind> RoutedKindOf(const QEvent& event);

}
