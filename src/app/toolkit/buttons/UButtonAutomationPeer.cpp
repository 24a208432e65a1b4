/*
 * Exposes a UButton to screen readers through Qt's accessibility layer. Install registers a
 * factory that builds a peer for a UButton and leaves other objects alone. The peer stores no
 * state: role, state, text and actions are computed from the button on each query, while actions
 * go back to it as clicks. Changes travel the other way through Notify, which needs the values
 * from before the change because the button already holds the new ones.
 */
#include "toolkit/buttons/UButtonAutomationPeer.h"

#include "toolkit/buttons/UButton.h"

namespace Tamsel {

namespace {

QAccessibleInterface* MakePeer(const QString& /*className*/, QObject* object)
{
    auto* button = dynamic_cast<UButton*>(object);
    // Null tells Qt that this factory does not handle the object, so it goes on to other
    // factories.
    return button ? new UButtonAutomationPeer(*button) : nullptr;
}

}

UButtonAutomationPeer::UButtonAutomationPeer(UButton& button)
    : QAccessibleWidget(&button, QAccessible::Button)
{
    button.peerMade_ = true;
}

void UButtonAutomationPeer::Install()
{
    static const bool installed = [] {
        QAccessible::installFactory(&MakePeer);
        return true;
    }();
    (void)installed;
}

UButtonAutomationPeer::ToggleState UButtonAutomationPeer::StateOf(bool selected, bool mixed)
{
    // Mixed wins over selected: StateOf(true, true) is Indeterminate, not On.
    return mixed ? ToggleState::Indeterminate : selected ? ToggleState::On : ToggleState::Off;
}

void UButtonAutomationPeer::Notify(UButton& button, bool oldSelected, bool oldMixed)
{
    // Compares toggle states, not raw flags: if Selected flips while Mixed stays true, both sides
    // are Indeterminate and nothing is sent.
    if (!(button.CheckBox || button.Switch)
        || StateOf(oldSelected, oldMixed) == StateOf(button.Selected(), button.Mixed())) {
        return;
    }
    QAccessible::State changed;
    // In this event a set bit means "this flag may have changed", not its new value; listeners
    // read that from state().
    changed.checked = true;
    changed.checkStateMixed = true;
    QAccessibleStateChangeEvent event(&button, changed);
    QAccessible::updateAccessibility(&event);
}

// The cast relies on the constructor, which accepts only a UButton.
UButton& UButtonAutomationPeer::Button() const { return static_cast<UButton&>(*widget()); }

bool UButtonAutomationPeer::IsCheckBox() const { return Button().CheckBox || Button().Switch; }

UButtonAutomationPeer::ToggleState UButtonAutomationPeer::Toggle() const
{
    return StateOf(Button().Selected(), Button().Mixed());
}

void UButtonAutomationPeer::DoToggle() { Button().click(); }

QAccessible::Role UButtonAutomationPeer::role() const
{
    return IsCheckBox() ? QAccessible::CheckBox : QAccessible::Button;
}

QAccessible::State UButtonAutomationPeer::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.pressed = Button().isDown();
    if (IsCheckBox()) {
        state.checkable = true;
        const ToggleState toggle = Toggle();
        state.checked = toggle == ToggleState::On;
        state.checkStateMixed = toggle == ToggleState::Indeterminate;
    }
    return state;
}

QString UButtonAutomationPeer::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Name) {
        const QString name = Button().accessibleName();
        return name.isEmpty() ? Button().Ziver() : name;
    }
    return QAccessibleWidget::text(kind);
}

QStringList UButtonAutomationPeer::actionNames() const
{
    return QStringList {IsCheckBox() ? toggleAction() : pressAction()} + QAccessibleWidget::actionNames();
}

void UButtonAutomationPeer::doAction(const QString& actionName)
{
    // Both names click the button, whichever of them actionNames currently offers.
    if (actionName == toggleAction() || actionName == pressAction()) {
        DoToggle();
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

}
