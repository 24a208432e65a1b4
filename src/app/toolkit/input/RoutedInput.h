// The application-wide event filter that routes input: a preview (tunnelling) phase before Qt's
// delivery, Qt's delivery as the bubbling phase, and handlers that also hear handled events.
#pragma once

#include "toolkit/input/RoutedEvent.h"
#include "toolkit/input/RoutedHandlers.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <cstddef>
#include <optional>
#include <vector>

class QWidget;

namespace Tamsel {

class UiContext;

// UI thread only. An input event passes untouched unless its target or an ancestor up to the
// target's window has a handler of its kind. Then: the preview handlers from the window down to the
// target; unless one of them handled it, Qt's delivery (the target, then its parents while the event
// stays ignored) with each widget's bubbling handlers right after the widget's own handling; once
// handled, on the widgets above only the handlers that hear handled events. Every handler runs
// inside the exception fence.
//
// Qt's delivery is repeated from the filter, so an application event filter installed after this
// one sees a routed event twice.
class RoutedInput final : public QObject {
    Q_OBJECT

public:
    using Token = RoutedHandlers::Token;

    // Once, by the application's initialisation, before the first window; owned by the application.
    static void Install();

    // The handler lives as long as the widget, or until Remove with its token. Before Install:
    // std::logic_error.
    static Token Add(UiContext& context, QWidget& widget, RoutedKind kind, RoutedPhase phase,
        RoutedHandler handler, HandledEvents handled = HandledEvents::Skipped);
    // Nothing for a token already dropped.
    static void Remove(Token token);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What tells the copies Qt makes of one pointer event per widget from any other event. Key and
    // text events are one object for every widget.
    struct Stamp {
        QEvent::Type Type;
        const QEvent* Identity;
        QPoint Global;
        quint64 Timestamp;
        Qt::MouseButtons Buttons;

        bool operator==(const Stamp&) const = default;
    };
    using Chain = std::vector<QPointer<QWidget>>;
    struct Route {
        RoutedKind Kind;
        Stamp Event;
        // The target first, up to its window.
        Chain Widgets;
        // How many widgets of the chain Qt has delivered the event to, and how many have had their
        // bubbling handlers.
        std::size_t Reached = 0;
        std::size_t Bubbled = 0;
        RoutedEvent Record;
    };
    // An ignored event that the route delivered itself, which Qt's own loop hands to these parents again.
    struct Leftover {
        Stamp Event;
        Chain Receivers;
        std::size_t Next = 0;
    };

    explicit RoutedInput(QObject* application);
    static RoutedInput& Installed();
    static Stamp StampOf(const QEvent& event);
    static Chain ChainFrom(QWidget& target);

    bool Routed(const QWidget& target, RoutedKind kind) const;
    bool IsStep(const QWidget& widget, const QEvent& event) const;
    bool IsLeftover(const QWidget& widget, QEvent& event);
    bool Begin(QWidget& target, RoutedKind kind, QEvent& event);
    bool Step(Route& route, QEvent& event);
    void RunBubbling(Route& route, std::size_t end, QEvent& event);
    void RunHandlers(Route& route, const QPointer<QWidget>& widget, RoutedPhase phase, QEvent& event);

    RoutedHandlers handlers_;
    // Innermost last: a handler may deliver other input meanwhile.
    std::vector<Route*> routes_;
    std::optional<Leftover> leftover_;
};

}
