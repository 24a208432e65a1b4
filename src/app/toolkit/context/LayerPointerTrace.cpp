/*
 * Records what a button sees of pointer input, for diagnosis, without changing how the input is
 * handled. Attach hooks presses and releases through RoutedInput and clicks through Qt's signal.
 * Each handler first asks the context for permission, then fills a record from the button's state
 * at that moment and passes it to UiMeasurement. OwnerName gives the names for the event's target,
 * the mouse grabber and the click's source.
 */
#include "toolkit/context/LayerPointerTrace.h"

#include "appearance/elements/IUiBound.h"
#include "appearance/elements/UiBinding.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiMeasurement.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/input/PickerWindowInput.h"
#include "toolkit/input/RoutedInput.h"

#include <QMouseEvent>
#include <QWidget>

namespace Tamsel {

namespace {

// The handlers keep references to the button and the context and the bare phase pointer, so all
// three must outlive them; Attach passes string literals.
void AddPointerHandlers(UButton& button, UiContext& context, RoutedKind kind, const char* phase)
{
    for (const RoutedPhase route : {RoutedPhase::Preview, RoutedPhase::Bubble}) {
        RoutedInput::Add(
            context, button, kind, route,
            [&button, &context, phase](QEvent& event, RoutedEvent& routed) {
                // Asked once for each route, so a press heard in both phases asks twice.
                if (!context.TakeLayerTrace()) {
                    return;
                }
                // Valid only for routed kinds that carry a mouse event, such as the two Attach
                // registers.
                const auto& pointer = static_cast<const QMouseEvent&>(event);
                // Mapped from the global position because the event may be addressed to another
                // widget, with local coordinates of its own.
                const QPointF local = button.mapFromGlobal(pointer.globalPosition());
                QWidget* window = button.window();
                LayerPointerTrace::PointerRecord record;
                record.phase = phase;
                record.owner = button.Descriptor().Id;
                record.source = LayerPointerTrace::OwnerName(routed.Target);
                record.route = routed.Phase == RoutedPhase::Preview ? "Tunnel" : "Bubble";
                record.Handled = routed.Handled;
                record.point = {local.x(), local.y()};
                record.bounds
                    = {double(button.x()), double(button.y()), double(button.width()), double(button.height())};
                // A button that is its own window leaves the origin and scaling unset and the hit
                // list empty.
                if (window && window != &button) {
                    const double scaling = window->devicePixelRatioF();
                    const QPoint origin = button.mapToGlobal(QPoint(0, 0));
                    // Logical coordinates times the scaling: 100, 40 at 1.5 is recorded as 150,
                    // 60.
                    record.screenOrigin = LayerPointerTrace::Point {origin.x() * scaling, origin.y() * scaling};
                    record.renderScaling = scaling;
                    record.hit = PickerWindowInput::PickCandidates(
                        context.Styles(), *window, window->mapFromGlobal(pointer.globalPosition()).toPoint());
                }
                record.captured = LayerPointerTrace::OwnerName(QWidget::mouseGrabber());
                record.IsFocused = button.hasFocus();
                record.IsPressed = button.isDown();
                record.ManualPointerCapture = button.ManualPointerCapture;
                UiMeasurement::Write(record);
            },
            HandledEvents::Heard);
    }
}

}

void LayerPointerTrace::Attach(UButton& button, UiContext& context)
{
    AddPointerHandlers(button, context, RoutedKind::PointerPressed, "press");
    AddPointerHandlers(button, context, RoutedKind::PointerReleased, "release");
    QObject::connect(&button, &QAbstractButton::clicked, &button, [&button, &context] {
        if (!context.TakeLayerTrace()) {
            return;
        }
        // Made before the click handler is wired: the click is not handled yet when it is heard.
        UiMeasurement::Write(ClickRecord {.owner = button.Descriptor().Id,
            .source = OwnerName(&button),
            .Handled = false,
            .IsFocused = button.hasFocus()});
    });
}

std::string LayerPointerTrace::OwnerName(const QObject* object)
{
    if (!object) {
        return "none";
    }
    if (const auto* widget = qobject_cast<const QWidget*>(object)) {
        for (const QWidget* up = widget; up; up = up->parentWidget()) {
            // IUiBound is no QWidget, so it takes a dynamic_cast across to the other base; the
            // const_cast is there because Binding is not const.
            if (auto* bound = dynamic_cast<IUiBound*>(const_cast<QWidget*>(up))) {
                return bound->Binding().Descriptor().Id;
            }
        }
    }
    // Also reached by a widget with no bound ancestor, which is named by its own class, not by
    // that of its topmost parent.
    return object->metaObject()->className();
}

}
