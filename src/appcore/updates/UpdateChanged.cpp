// The subscribers of ProgramUpdates' Changed event, one list per set of services.
#include "appcore/updates/UpdateChanged.h"

#include "appcore/updates/ProgramUpdates.h"
#include "core/services/ServiceSlot.h"

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

namespace Tamsel {
namespace {

using Subscriber = std::pair<std::uint64_t, ProgramUpdates::Handler>;
using SubscriberList = std::vector<Subscriber>;

// Subscribing may happen on any thread while the UI thread raises the event: the list is never
// changed in place but replaced whole, so a raise walks the list it loaded from start to end.
struct Subscribers {
    std::atomic<std::shared_ptr<const SubscriberList>> list {std::make_shared<const SubscriberList>()};
    std::atomic<std::uint64_t> lastToken {0};
};

using SubscriberSlot = Orvane::Core::ServiceSlot<Subscribers>;

template <typename Edit> void Replace(Subscribers& subscribers, const Edit& edit)
{
    std::shared_ptr<const SubscriberList> seen = subscribers.list.load();
    std::shared_ptr<const SubscriberList> next;
    do {
        auto edited = std::make_shared<SubscriberList>(*seen);
        edit(*edited);
        next = std::move(edited);
    } while (!subscribers.list.compare_exchange_weak(seen, next));
}

}

std::uint64_t ProgramUpdates::Subscribe(Handler handler)
{
    const auto subscribers = SubscriberSlot::Installed();
    const std::uint64_t token = ++subscribers->lastToken;
    Replace(*subscribers, [&](SubscriberList& list) { list.emplace_back(token, handler); });
    return token;
}

void ProgramUpdates::Unsubscribe(std::uint64_t token)
{
    const auto subscribers = SubscriberSlot::Installed();
    Replace(*subscribers, [token](SubscriberList& list) {
        std::erase_if(list, [token](const Subscriber& subscriber) { return subscriber.first == token; });
    });
}

void RaiseUpdateChanged()
{
    const std::shared_ptr<const SubscriberList> list = SubscriberSlot::Installed()->list.load();
    for (const auto& [token, handler] : *list) {
        handler();
    }
}

}
