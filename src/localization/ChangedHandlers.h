// The handlers of a change notification: added and removed from any thread without a lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Orvane::Localization {

class ChangedHandlers {
public:
    using Handler = std::function<void(const std::string& code)>;
    // Names one added handler for its removal; std::function cannot be compared.
    using Token = std::uint64_t;

    Token Add(Handler handler);
    // Removing a token that is not (or no longer) added does nothing.
    void Remove(Token token);

    // Calls the handlers added when the call starts, in the order they were added; a handler's failure
    // passes to the caller and the later handlers are not called.
    void Raise(const std::string& code) const;

private:
    using List = std::vector<std::pair<Token, Handler>>;

    // Each change publishes a new list; readers keep the list they took.
    std::atomic<std::shared_ptr<const List>> list_{std::make_shared<const List>()};
    std::atomic<Token> nextToken_{1};
};

}
