// The routed input handlers registered on widgets.
#include "toolkit/input/RoutedHandlers.h"

#include <QWidget>

#include <algorithm>
#include <utility>

namespace Tamsel {

// The counter is raised before use, so the first token is 1, 0 is never given out and a dropped
// token is not reused.
RoutedHandlers::Token RoutedHandlers::Add(QWidget& widget, Handler handler)
{
    const Token token = ++lastToken_;
    auto [found, added] = widgets_.try_emplace(&widget);
    // Only the first handler of a widget connects the watch; later ones share it, and Remove
    // disconnects it with the last.
    if (added) {
        found->second.DestroyedWatch = QObject::connect(
            &widget, &QObject::destroyed, &watches_, [this](QObject* gone) { Drop(gone); });
    }
    found->second.Handlers.push_back({token, std::make_shared<Handler>(std::move(handler))});
    owners_.emplace(token, &widget);
    return token;
}

void RoutedHandlers::Remove(Token token)
{
    const auto owner = owners_.find(token);
    if (owner == owners_.end()) {
        return;
    }
    // Add, Remove and Drop change both maps together, so a token found in owners_ has its widget
    // entry and its handler, and neither lookup needs a check.
    const auto widget = widgets_.find(owner->second);
    owners_.erase(owner);
    auto& handlers = widget->second.Handlers;
    const auto removed = std::find_if(
        handlers.begin(), handlers.end(), [token](const Registered& registered) { return registered.Id == token; });
    // Marked before it is erased: a list already returned by For still holds the entry, and the
    // route skips it by this flag.
    removed->Entry->Removed = true;
    handlers.erase(removed);
    if (handlers.empty()) {
        QObject::disconnect(widget->second.DestroyedWatch);
        widgets_.erase(widget);
    }
}

bool RoutedHandlers::Has(const QWidget& widget, RoutedKind kind) const
{
    const auto found = widgets_.find(&widget);
    return found != widgets_.end()
        && std::any_of(found->second.Handlers.begin(), found->second.Handlers.end(),
            [kind](const Registered& registered) { return registered.Entry->Kind == kind; });
}

// The result is a copy, so handlers may add or remove others while a route walks it. One added
// meanwhile is heard from the next call on.
std::vector<std::shared_ptr<RoutedHandlers::Handler>> RoutedHandlers::For(
    const QWidget& widget, RoutedKind kind, RoutedPhase phase) const
{
    std::vector<std::shared_ptr<Handler>> matching;
    const auto found = widgets_.find(&widget);
    if (found == widgets_.end()) {
        return matching;
    }
    for (const Registered& registered : found->second.Handlers) {
        if (registered.Entry->Kind == kind && registered.Entry->Phase == phase) {
            matching.push_back(registered.Entry);
        }
    }
    return matching;
}

// The pointer serves only as a key. Clearing the owners as well makes a later Remove with such a
// token do nothing, and a new widget at the same address starts without handlers.
void RoutedHandlers::Drop(const QObject* widget)
{
    const auto found = widgets_.find(widget);
    if (found == widgets_.end()) {
        return;
    }
    for (const Registered& registered : found->second.Handlers) {
        registered.Entry->Removed = true;
        owners_.erase(registered.Id);
    }
    widgets_.erase(found);
}

}
