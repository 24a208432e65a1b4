// The routed input handlers registered on widgets, each dropped with its widget or by its token.
#pragma once

#include "toolkit/input/RoutedEvent.h"

#include <QMetaObject>
#include <QObject>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class QWidget;

namespace Tamsel {

class UiContext;

// UI thread only. The context of a handler must outlive its widget.
class RoutedHandlers {
public:
    using Token = std::uint64_t;

    struct Handler {
        RoutedKind Kind;
        RoutedPhase Phase;
        HandledEvents WhenHandled;
        UiContext* Context;
        RoutedHandler Run;
        // Set when the handler is dropped while a route still holds it.
        bool Removed = false;
    };

    RoutedHandlers() = default;
    RoutedHandlers(const RoutedHandlers&) = delete;
    RoutedHandlers& operator=(const RoutedHandlers&) = delete;

    Token Add(QWidget& widget, Handler handler);
    // Nothing for a token already dropped.
    void Remove(Token token);

    bool Has(const QWidget& widget, RoutedKind kind) const;
    // The widget's handlers of the kind and phase in registration order, shared so that a handler
    // dropped meanwhile is seen as Removed rather than gone.
    std::vector<std::shared_ptr<Handler>> For(const QWidget& widget, RoutedKind kind, RoutedPhase phase) const;

private:
    struct Registered {
        Token Id;
        std::shared_ptr<Handler> Entry;
    };
    struct WidgetHandlers {
        QMetaObject::Connection DestroyedWatch;
        std::vector<Registered> Handlers;
    };

    void Drop(const QObject* widget);

    std::unordered_map<const QObject*, WidgetHandlers> widgets_;
    std::unordered_map<Token, const QObject*> owners_;
    Token lastToken_ = 0;
    // The receiver of the destroyed watches: they end with the registry.
    QObject watches_;
};

}
