// The drop-down choice button of the form kit.
#include "toolkit/dialogs/formkit/WindowKit.h"

#include "toolkit/context/UiContext.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/dialogs/formkit/ChoiceMenu.h"

#include <QPointer>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace Tamsel {
namespace {

// Makes a button that remembers its chosen value and opens a menu of the choices on a click.
// ChoiceOf falls back to the first choice, so it needs a list that is not empty, and Dropdown
// checks this before calling it. The current value sits in a shared string held by both the click
// action and the menu's callback, so each opening starts from the latest pick.
const KitChoice& ChoiceOf(const std::vector<KitChoice>& choices, const std::string& value)
{
    const auto found
        = std::find_if(choices.begin(), choices.end(), [&value](const KitChoice& choice) { return choice.Value == value; });
    return found == choices.end() ? choices.front() : *found;
}

}

UButton* WindowKit::Dropdown(UiContext& context, const std::string& id, const std::vector<KitChoice>& choices,
    const std::string& selected, std::function<void(const std::string&)> chosen, int width)
{
    if (choices.empty()) {
        throw std::invalid_argument("A drop-down needs at least one choice");
    }
    // The button is made after its action, which must reach it.
    auto button = std::make_shared<QPointer<UButton>>();
    // Keeps the resolved value, not the one passed in: with choices "a" and "b" and selected "x"
    // it starts as "a", in step with the caption.
    auto current = std::make_shared<std::string>(ChoiceOf(choices, selected).Value);
    UButton* made = context.Async(
        id, ChoiceOf(choices, selected).Caption,
        [button, current, id, choices, chosen]() -> QCoro::Task<> {
            if (*button) {
                ChoiceMenu::Open(**button, id + ".menu", choices, *current,
                    [button, current, choices, chosen](const std::string& value) {
                        *current = value;
                        // If the button has gone while the menu was open, only the caption is
                        // skipped; `chosen` still gets the value.
                        if (*button) {
                            (*button)->SetZiver(ChoiceOf(choices, value).Caption);
                        }
                        if (chosen) {
                            chosen(value);
                        }
                    });
            }
            co_return;
        },
        std::nullopt, "button", "button");
    *button = made;
    made->Dropdown = true;
    made->SetHeight(28);
    made->setFixedWidth(width);
    return made;
}

}
