// An event of the interface layer: a list of subscribers called in subscription order.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Tamsel {

// UI thread only. A subscriber may subscribe or unsubscribe others while the event is raised: the
// raise runs over the subscribers present when it began, less those removed meanwhile.
template <typename... Args> class UiEvent {
public:
    using Handler = std::function<void(Args...)>;
    using Token = std::uint64_t;

    Token Subscribe(Handler handler)
    {
        const Token token = next_++;
        handlers_.emplace_back(token, std::move(handler));
        return token;
    }

    void Unsubscribe(Token token) noexcept
    {
        std::erase_if(handlers_, [token](const auto& entry) { return entry.first == token; });
    }

    void Raise(const Args&... args) const
    {
        std::vector<Token> tokens;
        tokens.reserve(handlers_.size());
        for (const auto& entry : handlers_) {
            tokens.push_back(entry.first);
        }
        for (const Token token : tokens) {
            for (const auto& entry : handlers_) {
                if (entry.first == token) {
                    // A copy: the handler may unsubscribe itself.
                    const Handler handler = entry.second;
                    handler(args...);
                    break;
                }
            }
        }
    }

    std::size_t Count() const noexcept { return handlers_.size(); }

private:
    std::vector<std::pair<Token, Handler>> handlers_;
    Token next_ = 1;
};

}
