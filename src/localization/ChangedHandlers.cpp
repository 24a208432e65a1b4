// The handlers of a change notification: added and removed from any thread without a lock.
#include "localization/ChangedHandlers.h"

namespace Orvane::Localization {

ChangedHandlers::Token ChangedHandlers::Add(Handler handler)
{
    const Token token = nextToken_.fetch_add(1);
    std::shared_ptr<const List> current = list_.load();
    std::shared_ptr<const List> replacement;
    do {
        // Published lists are never altered, so the change goes into a copy. When another thread
        // publishes first, the exchange fails and reloads current, and the copy is made again from
        // that newer list.
        auto next = std::make_shared<List>(*current);
        // Copied, not moved: a lost exchange runs the loop again and needs the handler intact.
        next->emplace_back(token, handler);
        replacement = std::move(next);
    } while (!list_.compare_exchange_weak(current, replacement));
    return token;
}

void ChangedHandlers::Remove(Token token)
{
    std::shared_ptr<const List> current = list_.load();
    std::shared_ptr<const List> replacement;
    do {
        auto next = std::make_shared<List>(*current);
        std::erase_if(*next, [token](const auto& entry) { return entry.first == token; });
        if (next->size() == current->size()) {
            return;
        }
        replacement = std::move(next);
    } while (!list_.compare_exchange_weak(current, replacement));
}

void ChangedHandlers::Raise(const std::string& code) const
{
    // Holding this list lets a handler call Add or Remove without disturbing the loop; one removed
    // meanwhile may still be called.
    const std::shared_ptr<const List> handlers = list_.load();
    for (const auto& [token, handler] : *handlers) {
        handler(code);
    }
}

}
