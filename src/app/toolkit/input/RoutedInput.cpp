// Routes input through a preview phase, Qt's delivery and the handlers that hear handled events.
#include "toolkit/input/RoutedInput.h"

#include "toolkit/context/ExceptionFence.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QSinglePointEvent>
#include <QWidget>

#include <stdexcept>
#include <utility>

namespace Tamsel {

RoutedInput::RoutedInput(QObject* application)
    : QObject(application)
{
}

void RoutedInput::Install()
{
    QCoreApplication* application = QCoreApplication::instance();
    // The application's child doubles as the record of installation, so a second call adds no
    // second filter.
    if (application->findChild<RoutedInput*>(QString(), Qt::FindDirectChildrenOnly)) {
        return;
    }
    application->installEventFilter(new RoutedInput(application));
}

RoutedInput& RoutedInput::Installed()
{
    auto* input = QCoreApplication::instance()->findChild<RoutedInput*>(QString(), Qt::FindDirectChildrenOnly);
    if (!input) {
        throw std::logic_error("RoutedInput::Install has not run");
    }
    return *input;
}

RoutedInput::Token RoutedInput::Add(UiContext& context, QWidget& widget, RoutedKind kind, RoutedPhase phase,
    RoutedHandler handler, HandledEvents handled)
{
    return Installed().handlers_.Add(widget, {kind, phase, handled, &context, std::move(handler)});
}

void RoutedInput::Remove(Token token)
{
    Installed().handlers_.Remove(token);
}

// Pointer events are compared by value, since each widget gets its own copy; other events by
// address. A position of (10.6, 20.2) is stamped (11, 20), which matches a copy already rounded.
RoutedInput::Stamp RoutedInput::StampOf(const QEvent& event)
{
    if (!event.isSinglePointEvent()) {
        return {event.type(), &event, {}, 0, {}};
    }
    // Qt's copies carry the global position rounded to whole pixels.
    const auto& pointer = static_cast<const QSinglePointEvent&>(event);
    return {event.type(), nullptr, pointer.globalPosition().toPoint(), pointer.timestamp(), pointer.buttons()};
}

RoutedInput::Chain RoutedInput::ChainFrom(QWidget& target)
{
    Chain chain;
    // Stops at the target's window, so input in a dialog does not climb into the window that owns
    // it.
    for (QWidget* widget = &target; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        chain.emplace_back(widget);
    }
    return chain;
}

bool RoutedInput::eventFilter(QObject* watched, QEvent* event)
{
    const std::optional<RoutedKind> kind = RoutedKindOf(*event);
    if (!kind || !watched->isWidgetType()) {
        return false;
    }
    auto& widget = static_cast<QWidget&>(*watched);
    // The order of the tests matters. Begin delivers the event through notify, which enters this
    // filter again; those deliveries must be taken as steps, and the repeats from Qt's own loop as
    // leftovers, before anything may begin a new route.
    if (IsStep(widget, *event)) {
        return Step(*routes_.back(), *event);
    }
    if (IsLeftover(widget, *event)) {
        return true;
    }
    if (!Routed(widget, *kind)) {
        return false;
    }
    return Begin(widget, *kind, *event);
}

bool RoutedInput::Routed(const QWidget& target, RoutedKind kind) const
{
    for (const QWidget* widget = &target; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        if (handlers_.Has(*widget, kind)) {
            return true;
        }
    }
    return false;
}

// Only the innermost route can be stepped, and only by the next widget of its chain: with Reached
// at 1, that is the target's parent.
bool RoutedInput::IsStep(const QWidget& widget, const QEvent& event) const
{
    if (routes_.empty()) {
        return false;
    }
    const Route& route = *routes_.back();
    return route.Reached < route.Widgets.size() && route.Widgets[route.Reached] == &widget
        && route.Event == StampOf(event);
}

bool RoutedInput::IsLeftover(const QWidget& widget, QEvent& event)
{
    if (!leftover_) {
        return false;
    }
    // The receivers are expected in order. Anything else means that Qt's loop went another way, so
    // the record is forgotten and the event is routed afresh.
    if (leftover_->Receivers[leftover_->Next] != &widget || leftover_->Event != StampOf(event)) {
        leftover_.reset();
        return false;
    }
    if (++leftover_->Next == leftover_->Receivers.size()) {
        leftover_.reset();
    }
    // Ignored, so that Qt's loop goes on as it would have.
    event.ignore();
    return true;
}

bool RoutedInput::Begin(QWidget& target, RoutedKind kind, QEvent& event)
{
    Route route {kind, StampOf(event), ChainFrom(target), 0, 0, {&target, RoutedPhase::Preview, false}};
    routes_.push_back(&route);
    // routes_ points at the local route, so it must be popped on every way out, an exception
    // included.
    const auto done = qScopeGuard([this] { routes_.pop_back(); });
    for (auto widget = route.Widgets.rbegin(); widget != route.Widgets.rend(); ++widget) {
        RunHandlers(route, *widget, RoutedPhase::Preview, event);
    }
    if (!route.Record.Handled && route.Widgets.front()) {
        // Qt's delivery from the start: each widget it reaches is a step of this route.
        QCoreApplication::instance()->notify(route.Widgets.front(), &event);
        route.Record.Handled = route.Record.Handled || event.isAccepted();
    }
    // A step runs the bubbling handlers of the widgets below it, so those of the last widget
    // reached are still due. If widget 1 of a chain of three accepted the event, widgets 1 and 2
    // have their turn here, with Handled set.
    RunBubbling(route, route.Widgets.size(), event);
    if (!route.Widgets.front()) {
        // Accepted, so that Qt's loop stops before it touches the destroyed target.
        event.accept();
        return true;
    }
    event.setAccepted(route.Record.Handled);
    // Returning true uses up the target's turn in Qt's loop, which then tries the parents of an
    // ignored event. With Reached at 3, widgets 1 and 2 have had it already and become the
    // receivers.
    if (!route.Record.Handled && route.Reached > 1) {
        leftover_ = Leftover {route.Event, Chain(route.Widgets.begin() + 1, route.Widgets.begin() + route.Reached)};
    }
    return true;
}

bool RoutedInput::Step(Route& route, QEvent& event)
{
    const std::size_t index = route.Reached;
    // Qt passes the event on, so the widgets below left it ignored.
    RunBubbling(route, index, event);
    // The widget has not received the event yet. Accepting and filtering it here ends the delivery
    // below it, and Reached stays as it was.
    if (route.Record.Handled) {
        event.accept();
        return true;
    }
    route.Reached = index + 1;
    return false;
}

void RoutedInput::RunBubbling(Route& route, std::size_t end, QEvent& event)
{
    // Bubbled moves on before the handlers run and is kept in the route, so no widget of the chain
    // has its bubbling handlers run twice.
    while (route.Bubbled < end) {
        RunHandlers(route, route.Widgets[route.Bubbled++], RoutedPhase::Bubble, event);
    }
}

void RoutedInput::RunHandlers(Route& route, const QPointer<QWidget>& widget, RoutedPhase phase, QEvent& event)
{
    if (!widget) {
        return;
    }
    for (const auto& handler : handlers_.For(*widget, route.Kind, phase)) {
        // Tested before each handler, as the one before may have destroyed the widget.
        if (!widget) {
            return;
        }
        if (handler->Removed || (route.Record.Handled && handler->WhenHandled == HandledEvents::Skipped)) {
            continue;
        }
        // Read again each time: the target may have been destroyed since, and the guarded pointer
        // then gives null.
        route.Record.Target = route.Widgets.front();
        route.Record.Phase = phase;
        // Handled is the record's flag; Qt's acceptance stays Qt's until the route ends.
        const bool accepted = event.isAccepted();
        ExceptionFence::Run(*handler->Context, widget, [&] { handler->Run(event, route.Record); });
        // A handler that calls accept() or ignore() therefore changes nothing for Qt; only the
        // record's Handled ends the route.
        event.setAccepted(accepted);
    }
}

}
