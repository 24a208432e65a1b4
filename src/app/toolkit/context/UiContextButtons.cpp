// The context's button makers: a self-drawn button whose click runs under the common action policy.
#include "toolkit/context/UiContext.h"

#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/LayerPointerTrace.h"
#include "toolkit/buttons/ButtonActions.h"
#include "toolkit/buttons/UButton.h"

#include <QPointer>

#include <memory>

namespace Tamsel {

namespace {

// The result has no parent and is the caller's to place. Until Bind has returned, unique_ptr holds
// the button, so a failed translation lookup destroys it.
UButton* MakeButton(UiContext& context, const std::string& id, const QString& text,
    const std::optional<std::string>& icon, const std::string& family, const std::string& role)
{
    auto button = std::make_unique<UButton>(
        context, UiContext::Describe(id, text.toStdString(), family, role, std::nullopt, icon.has_value()), text, icon);
    // PrimaryButtonKey::PrimaryOf looks for this flag, which is how Enter comes to click the
    // button.
    button->Primary = role == "primary";
    // These buttons show data, not interface text.
    const bool literal = family == "row" || role == "contentRow" || role == "formatRow" || role == "symbolCard";
    context.Localization().Bind(*button, text, literal);
    return button.release();
}

// Each click starts the action unless the button's previous action still runs.
void OnClick(UiContext& context, UButton& button, std::function<QCoro::Task<>()> action, bool showsWorking)
{
    // One state per button, shared by all its clicks: that is how a second click can find the
    // first one's action still running.
    auto state = std::make_shared<ButtonActions::ButtonState>();
    QObject::connect(&button, &QAbstractButton::clicked, &button,
        [&context, &button, state, action = std::move(action), showsWorking] {
            std::function<void(bool)> setWorking;
            if (showsWorking) {
                // The action may outlast its button, for instance by closing the window; the
                // guarded pointer then turns the late call into nothing.
                setWorking = [alive = QPointer<UButton>(&button)](bool on) {
                    if (alive) {
                        alive->SetWorking(on);
                    }
                };
            }
            // Runs on after the click has been delivered; the task ends by itself.
            ExceptionFence::Guard(context, &button,
                ButtonActions::Click(context, button, button.Descriptor().Id, state, action, std::move(setWorking)));
        });
}

}

UButton* UiContext::Button(const std::string& id, const QString& text, std::function<void()> action,
    const std::optional<std::string>& icon, const std::string& family, const std::string& role, double height)
{
    UButton* button = MakeButton(*this, id, text, icon, family, role);
    button->SetHeight(height);
    // The trailing dots matter: "home.recents.2" is traced, "home.recents" is not.
    if (LayerTraceEnabled() && (id.starts_with("home.recents.") || id.starts_with("editor.layers."))) {
        LayerPointerTrace::Attach(*button, *this);
    }
    // Wraps the plain action in a coroutine so that both kinds of button go through the same click
    // path. An empty action is allowed and does nothing.
    OnClick(
        *this, *button,
        [action = std::move(action)]() -> QCoro::Task<> {
            if (action) {
                action();
            }
            co_return;
        },
        false);
    return button;
}

// Role comes before family here, the reverse of Button; both are strings, so swapped arguments
// compile unnoticed. Unlike Button, this sets no height.
UButton* UiContext::Async(const std::string& id, const QString& text, std::function<QCoro::Task<>()> action,
    const std::optional<std::string>& icon, const std::string& role, const std::string& family)
{
    UButton* button = MakeButton(*this, id, text, icon, family, role);
    if (LayerTraceEnabled() && id.starts_with("home.recents.")) {
        LayerPointerTrace::Attach(*button, *this);
    }
    OnClick(*this, *button, std::move(action), true);
    return button;
}

}
