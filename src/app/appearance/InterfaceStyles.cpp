// Registrations of bound controls and style resolution over the built-in values.
#include "appearance/InterfaceStyles.h"

#include "appearance/BuiltInStyleValues.h"
#include "core/TamselError.h"

#include <algorithm>
#include <vector>

namespace Tamsel {

// Keeps each registration in a map under a token from a rising counter, so walking the map gives
// registration order and tokens are not reused. Reapply prunes entries whose control has gone,
// then calls the remaining callbacks; Unregister removes an entry by its token. Resolve uses none
// of this state and only looks up built-in values.
InterfaceStyles::Token InterfaceStyles::Register(QWidget* control, Redraw redraw)
{
    const Token token = nextToken_++;
    registrations_.emplace(token, Registration {QPointer<QWidget>(control), std::move(redraw)});
    return token;
}

void InterfaceStyles::Unregister(Token token) noexcept
{
    // Erasing by key makes an unknown or already pruned token harmless.
    registrations_.erase(token);
}

std::size_t InterfaceStyles::LiveBindings() const
{
    return static_cast<std::size_t>(std::count_if(registrations_.begin(), registrations_.end(),
        [](const auto& entry) { return !entry.second.control.isNull(); }));
}

void InterfaceStyles::Reapply()
{
    std::erase_if(registrations_, [](const auto& entry) { return entry.second.control.isNull(); });
    // A callback may register or unregister bindings: run over the tokens taken before.
    std::vector<Token> tokens;
    for (const auto& [token, registration] : registrations_) {
        tokens.push_back(token);
    }
    // Each token is looked up again because an earlier callback may have removed it or destroyed
    // its control. Bindings added during the run wait for the next call.
    for (const Token token : tokens) {
        const auto found = registrations_.find(token);
        if (found != registrations_.end() && !found->second.control.isNull() && found->second.redraw) {
            // The copy keeps the function alive while it runs, even if it unregisters its own
            // binding.
            const Redraw redraw = found->second.redraw;
            redraw();
        }
    }
}

PaintValue InterfaceStyles::Resolve(const UiDescriptor& element, const std::string& role, const std::string& state,
    const std::string& property) const
{
    // The state does not change the colour; it only appears in the error text.
    if (property == "color") {
        if (auto value = BuiltInStyleValues::Color(element, role)) {
            return *value;
        }
    }
    throw InvalidOperationError(
        "no built-in style for " + element.Id + " part " + role + " state " + state + " property " + property);
}

}
