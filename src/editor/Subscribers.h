// A plain list of handlers of one notice, called in the order they subscribed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Orvane::Editor {

// Single-threaded. A handler may subscribe or unsubscribe handlers while the notice is raised:
// the raise calls those that were subscribed when it began and are still subscribed.
template <typename... Args>
class Subscribers {
public:
    using Handler = std::function<void(Args...)>;

    // The number given back removes the handler again.
    std::uint64_t Subscribe(Handler handler)
    {
        const std::uint64_t id = next_++;
        handlers_.emplace_back(id, std::make_shared<Handler>(std::move(handler)));
        return id;
    }

    void Unsubscribe(std::uint64_t id)
    {
        std::erase_if(handlers_, [id](const auto& entry) { return entry.first == id; });
    }

    void Raise(Args... args) const
    {
        const auto snapshot = handlers_;
        for (const auto& [id, handler] : snapshot) {
            if (Subscribed(id)) {
                (*handler)(args...);
            }
        }
    }

private:
    bool Subscribed(std::uint64_t id) const
    {
        for (const auto& entry : handlers_) {
            if (entry.first == id) {
                return true;
            }
        }
        return false;
    }

    std::vector<std::pair<std::uint64_t, std::shared_ptr<Handler>>> handlers_;
    std::uint64_t next_ = 1;
};

}
